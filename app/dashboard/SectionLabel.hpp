#pragma once
// The small heading above a block of a page.
#include <QLabel>

class SectionLabel : public QLabel {
 public:
  explicit SectionLabel(const QString& text, QWidget* parent = nullptr);
};
