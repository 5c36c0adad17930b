#pragma once
// A row of the sidebar: a symbol in an 18-point column and a title, on a rounded
// highlight. `SidebarDoor` lights up under the pointer; a page button shows whether its
// page is the selected one.
#include <QAbstractButton>
#include <string>
#include <string_view>

class SidebarDoor : public QAbstractButton {
 public:
  SidebarDoor(std::string_view icon, const QString& title, QWidget* parent = nullptr);
  const std::string& icon() const { return icon_; }
  bool hover() const { return hover_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;
  /// Draws the row: highlight fill (and border), then symbol and title.
  void paintRow(const QColor& fill, const QColor& border, const QColor& colour, bool semibold);

 private:
  std::string icon_;
  bool hover_ = false;
};

/// The sidebar's button for one page.
class PageButton : public SidebarDoor {
 public:
  PageButton(std::string_view icon, const QString& title, QWidget* parent = nullptr);
  void setSelected(bool selected);
  bool selected() const { return isChecked(); }

 protected:
  void paintEvent(QPaintEvent*) override;
  /// A click chooses the page; only the dashboard changes which page is selected.
  void nextCheckState() override {}
};
