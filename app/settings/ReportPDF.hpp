#pragma once
// The one-page PDF of a health report: a printed page in a fixed light palette, drawn with
// QPainter into a PDF at 72 dots per inch (one unit is one point), text kept as text.
#include <QByteArray>
#include <optional>

#include "ledgers/HealthReport.hpp"
#include "model/Calendar.hpp"
#include "settings/model/ReportPage.hpp"

class QPainter;

namespace ReportPDF {

/// The PDF of `report` on a page of `size`; nothing when the PDF cannot be made.
std::optional<QByteArray> render(const HealthReport& report, ReportPage::Size size, const Calendar& calendar);
/// Draws the page onto `painter` (any device at one unit per point), for the PDF and for
/// looking at it as an image.
void drawPage(QPainter& painter, const HealthReport& report, ReportPage::Size size, const Calendar& calendar);

}  // namespace ReportPDF
