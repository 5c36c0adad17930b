#pragma once
// A row of options on a faint capsule; the selected one sits on a brighter capsule.
// Choosing an option calls `onSelect` with its index at once.
#include <QAbstractButton>
#include <QStringList>
#include <functional>
#include <vector>

class CapsulePicker : public QWidget {
 public:
  /// One option of the picker.
  class Option : public QAbstractButton {
   public:
    Option(const QString& title, QWidget* parent);
    QSize sizeHint() const override;

   protected:
    void paintEvent(QPaintEvent*) override;
  };

  CapsulePicker(const QStringList& titles, int selected, QWidget* parent = nullptr);
  void setSelected(int index);
  int selected() const { return selected_; }
  const std::vector<Option*>& options() const { return options_; }
  std::function<void(int)> onSelect;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::vector<Option*> options_;
  int selected_ = 0;
};
