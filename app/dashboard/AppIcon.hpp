#pragma once

#include <QIcon>
#include <QObject>
#include <QWidget>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

/// An application's icon in a 32 × 32 frame: the icon its desktop entry names (a file, or a
/// name of the icon theme), else `symbol` on a small rounded field. Hidden from accessibility.
///
/// The desktop entries are indexed once per run on a thread of their own, started by the
/// first lookup; until the index is ready lookups give nothing (and are not remembered), and
/// every AppIcon repaints when it arrives. After that each identifier is resolved at most
/// once per run, a missing icon included.
class AppIcon : public QWidget {
 public:
  static constexpr int kSide = 32;

  AppIcon(std::optional<std::string> bundleId, std::string symbol, QWidget* parent = nullptr);

  void set(std::optional<std::string> bundleId, std::string symbol);
  const std::optional<std::string>& bundleId() const { return bundleId_; }
  const std::string& symbol() const { return symbol_; }
  /// Whether the application's own icon is drawn (else the symbol).
  bool showsIcon() const;

  /// The icon of an application, or nothing (also while the index is being built).
  static std::optional<QIcon> lookup(const std::string& bundleId);
  /// Whether the desktop entries have been indexed.
  static bool indexReady();
  /// Starts indexing the entries under `dirs` in place of the earlier index and forgets every
  /// remembered lookup (the application indexes `DesktopEntries::dataDirs()` on first use).
  static void reindex(std::vector<std::filesystem::path> dirs);

  QSize sizeHint() const override { return {kSide, kSide}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::optional<std::string> bundleId_;
  std::string symbol_;
};

/// Announces on the event loop that the desktop-entry index arrived.
class AppIconIndexSignal : public QObject {
  Q_OBJECT
 public:
  static AppIconIndexSignal& instance();
 signals:
  void ready();
};
