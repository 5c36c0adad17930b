#pragma once
// The sheet that shows the diagnostics report exactly as it would be sent, with buttons to
// copy it, to close, and to open a new mail with it.
#include <QDialog>
#include <functional>
#include <string>

class QPlainTextEdit;
class PillButton;

class DiagnosticsSheet : public QDialog {
  Q_OBJECT

 public:
  /// How long the copy button shows its check mark.
  static constexpr int copiedForMs = 1500;

  explicit DiagnosticsSheet(std::string text, QWidget* parent = nullptr);

  const std::string& text() const { return text_; }
  bool copied() const { return copied_; }
  PillButton* copyButton() const { return copy_; }
  PillButton* cancelButton() const { return cancel_; }
  PillButton* mailButton() const { return mail_; }
  QPlainTextEdit* textView() const { return view_; }

  /// Runs `work` after `ms` milliseconds (a single-shot timer; tests replace it).
  std::function<void(int ms, std::function<void()> work)> later;
  /// Hands the text to a new mail (xdg-email; tests replace it).
  std::function<void(const std::string& text)> mail;

  void copyText();
  void openInMail();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void setCopied(bool copied);

  std::string text_;
  bool copied_ = false;
  QPlainTextEdit* view_ = nullptr;
  PillButton* copy_ = nullptr;
  PillButton* cancel_ = nullptr;
  PillButton* mail_ = nullptr;
};
