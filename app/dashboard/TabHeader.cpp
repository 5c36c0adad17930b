#include "dashboard/TabHeader.hpp"

#include <QVBoxLayout>

#include "visual/Palette.hpp"

TabHeader::TabHeader(const QString& title, const std::optional<QString>& subtitle, QWidget* parent) : QWidget(parent) {
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(0, 0, 0, 0);
  row_->setSpacing(0);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(6);
  // A long headline wraps rather than widening the page.
  title_ = new TextBlock(title, FontToken{24, FontToken::Weight::bold}, Palette::text, this);
  title_->setAccessibleDescription(QStringLiteral("header"));
  subtitle_ = new TextBlock(subtitle.value_or(QString()), Fonts::body, Palette::textSecondary, this);
  subtitle_->setVisible(subtitle.has_value());
  texts->addWidget(title_);
  texts->addWidget(subtitle_);
  row_->addLayout(texts, 1);
  row_->addSpacing(16);
}

void TabHeader::setTitle(const QString& title) { title_->setText(title); }

void TabHeader::setSubtitle(const std::optional<QString>& subtitle) {
  subtitle_->setText(subtitle.value_or(QString()));
  subtitle_->setVisible(subtitle.has_value());
}

void TabHeader::setTrailing(QWidget* trailing) {
  if (trailing_) trailing_->deleteLater();
  trailing_ = trailing;
  if (trailing_) row_->addWidget(trailing_, 0, Qt::AlignTop);
}
