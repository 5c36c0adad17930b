#pragma once
// Wrapped plain text laid out with QTextLayout: one font, one colour, extra space between
// lines. Its height follows the width it gets, so layouts give it as many lines as it needs.
#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include "visual/Colour.hpp"
#include "visual/Fonts.hpp"

class TextBlock : public QWidget {
 public:
  explicit TextBlock(QWidget* parent = nullptr);
  TextBlock(const QString& text, const FontToken& font, const Colour& colour, QWidget* parent = nullptr);

  void setText(const QString& text);
  const QString& text() const { return text_; }
  void setTextFont(const QFont& font);
  const QFont& textFont() const { return font_; }
  void setColour(const QColor& colour);
  const QColor& colour() const { return colour_; }
  /// Points added between two lines.
  void setLineSpacing(double spacing);

  /// The lines the text takes at `width`.
  int lineCount(int width) const;
  /// The number of lines at the current width.
  int lineCount() const { return lineCount(width()); }
  /// The width of the text on one line.
  int naturalWidth() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  struct Laid {
    int width = -1;
    int lines = 0;
    double height = 0;
  };
  const Laid& laid(int width) const;
  void changed();

  QString text_;
  QFont font_;
  QColor colour_ = Qt::white;
  double lineSpacing_ = 0;
  mutable Laid cache_;
};
