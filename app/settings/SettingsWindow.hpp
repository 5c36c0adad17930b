#pragma once
// The settings window: one tab view (General, Alerts, Charge to 100%, About) whose tab
// follows "settings.tab" both ways. Made on first show and kept; closing hides it. It is 500
// wide and as high as the shown tab needs, up to the screen; a taller tab scrolls. Its title
// is the shown tab's. It first opens in the middle of the free area of the screen it is opened
// from (the tray icon's), else the primary screen's, as the dashboard does, and later where it was left, on that screen (on the primary one where that screen is
// gone); grown for another tab, it moves up as far as it takes to stay on its screen.

#include <QPointer>
#include <QScreen>
#include <QTabWidget>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "model/SettingsTab.hpp"
#include "settings/SettingsContext.hpp"
#include "visual/views/ScreenFit.hpp"

class QScrollArea;
class QSocketNotifier;
class SettingsWatcher;
class GeneralSettings;
class AlertsSettings;
class FullChargeSettings;
class AboutSettings;

/// The tab view of the settings window.
class SettingsView : public QTabWidget {
 public:
  SettingsView(SettingsContext& context, const SettingsInputs& inputs, QWidget* parent = nullptr);

  void setInputs(const SettingsInputs& inputs);
  /// Everything shown again from the settings, the tab included.
  void reload();
  /// The application became active.
  void activated();

  SettingsTab tab() const;
  /// The height the shown tab needs at `width`, its tab bar included.
  int contentHeight(int width) const;
  /// Whether the shown tab scrolls: only where the window is lower than the tab needs.
  void setScrolls(bool scrolls);
  /// The scroll area that holds a tab.
  QScrollArea* page(SettingsTab tab) const { return pages_[static_cast<std::size_t>(tab)]; }
  /// The shown tab changed, or its content's height did.
  std::function<void()> onFit;
  /// The tabs, made when first needed: the shown one at once, the others one per turn of
  /// the event loop after it, or when chosen.
  GeneralSettings* general();
  AlertsSettings* alerts();
  FullChargeSettings* fullCharge();
  AboutSettings* about();

 private:
  void ensure(SettingsTab tab);
  void buildNextLater();
  bool eventFilter(QObject* watched, QEvent* event) override;

  SettingsContext& context_;
  SettingsInputs inputs_;
  GeneralSettings* general_ = nullptr;
  AlertsSettings* alerts_ = nullptr;
  FullChargeSettings* fullCharge_ = nullptr;
  AboutSettings* about_ = nullptr;
  std::array<QScrollArea*, 4> pages_{};
  bool loading_ = false;
};

class SettingsWindow {
 public:
  static constexpr int kWidth = 500;

  explicit SettingsWindow(SettingsContext context);
  ~SettingsWindow();
  SettingsWindow(const SettingsWindow&) = delete;
  SettingsWindow& operator=(const SettingsWindow&) = delete;

  /// Makes the window on first use, then shows, raises and activates it at the stored tab.
  /// Made, it opens in the middle of `from` (the screen it was opened from), else of the
  /// primary screen.
  void show(const SettingsInputs& inputs, const QScreen* from = nullptr);
  /// New inputs while the window exists.
  void setInputs(const SettingsInputs& inputs);
  /// The settings file changed.
  void settingsChanged();

  QWidget* window() const { return window_.get(); }
  SettingsView* view() const { return view_; }

 private:
  /// Sizes the window to the shown tab, inside the screen's free area, and names it after it.
  void fit();
  /// Moves the window to the middle of `on`'s free area, else of the primary screen's.
  void centre(const QScreen* on);

  SettingsContext context_;
  std::unique_ptr<QWidget> window_;
  SettingsView* view_ = nullptr;
  std::unique_ptr<SettingsWatcher> watcher_;
  std::unique_ptr<QSocketNotifier> notifier_;
  /// The screen the window was first opened on (none: the primary one), while `centring_`, until
  /// the desktop's frame round it is known; a screen unplugged meanwhile reads as none.
  QPointer<const QScreen> opening_;
  bool centring_ = false;
  std::unique_ptr<ScreenFit::FrameWatch> frameWatch_;
};
