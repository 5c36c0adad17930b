#pragma once
// A plain text button in a colour of its own: the action under an alert's words.
#include <QAbstractButton>
#include <QColor>

class TextLinkButton final : public QAbstractButton {
 public:
  explicit TextLinkButton(const QString& text, QWidget* parent = nullptr);
  void setColour(const QColor& colour);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor colour_ = Qt::white;
};
