#pragma once
// The fold-out tile for adding a phone or tablet: a header that opens and closes it, the
// steps, a note, what the last search found and a button that starts a search. It opens when
// made with `openAdd` and whenever `openAdd` turns true; only its header closes it.
#include <QAbstractButton>
#include <functional>
#include <string>

#include "model/DeviceLink.hpp"
#include "visual/views/GlassCard.hpp"

class PillButton;
class SymbolView;
class TextBlock;
class QLabel;

class AddDeviceTile : public GlassCard {
 public:
  struct State {
    bool nothingFound = false;
    bool looking = false;
    bool openAdd = false;
    /// A Trust prompt that waits, or a missing piece, said in place of "nothing found".
    DeviceLink link = DeviceLink::ready;
    /// The device that waits for its Trust or refused it; empty when unknown.
    std::string linkName;
    bool operator==(const State&) const = default;
  };

  /// `look` starts a search; without it the tile has no search button.
  AddDeviceTile(const State& state, std::function<void()> look, QWidget* parent = nullptr);

  void setState(const State& state);
  const State& state() const { return state_; }
  bool isOpen() const { return open_; }
  /// The header flips the tile.
  void toggle();

  QAbstractButton* header() const { return header_; }
  const QWidget* body() const { return body_; }
  /// The search's line: looking, what stands in the way, nothing found, or hidden.
  const TextBlock* status() const { return status_; }
  /// The search button, or null without the action.
  PillButton* lookButton() const { return look_; }

 private:
  void sync();

  State state_;
  bool open_ = false;
  std::function<void()> lookAction_;
  QAbstractButton* header_;
  SymbolView* chevron_;
  QWidget* body_;
  TextBlock* status_;
  PillButton* look_ = nullptr;
};
