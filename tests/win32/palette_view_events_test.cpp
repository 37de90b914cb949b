// What screen readers are told as the rows scroll, and a press whose release went away.
#include <oleacc.h>

#include <string>
#include <tuple>
#include <vector>

#include "tests/win32/palette_view_fixture.h"

namespace palette_view_test {
namespace {

struct WinEvent {
  DWORD event;
  LONG object, child;
  friend bool operator==(const WinEvent&, const WinEvent&) = default;
};

std::string Describe(const std::vector<WinEvent>& events) {
  std::string out;
  for (const WinEvent& e : events)
    out += std::to_string(e.event - EVENT_OBJECT_CREATE) + "/" + std::to_string(e.child) + " ";
  return out;
}

// Every event this process raises on one window, as a client out of context hears them:
// delivered while the thread pumps its messages.
class EventLog {
 public:
  explicit EventLog(HWND window) : window_(window) {
    log_ = this;
    hook_ = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, Heard, GetCurrentProcessId(), 0,
                            WINEVENT_OUTOFCONTEXT);
  }
  ~EventLog() {
    if (hook_) UnhookWinEvent(hook_);
    log_ = nullptr;
  }
  bool Hooked() const { return hook_ != nullptr; }
  // What arrived since the last call; the REORDER that ends a change is waited for.
  std::vector<WinEvent> Take(bool waitForReorder = true) {
    Pump(waitForReorder ? 3000 : 200, [&] {
      return waitForReorder && !heard_.empty() && heard_.back().event == EVENT_OBJECT_REORDER;
    });
    return std::exchange(heard_, {});
  }

 private:
  static void CALLBACK Heard(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child,
                             DWORD, DWORD) {
    if (log_ && hwnd == log_->window_) log_->heard_.push_back({event, object, child});
  }
  static inline EventLog* log_ = nullptr;
  HWND window_;
  HWINEVENTHOOK hook_ = nullptr;
  std::vector<WinEvent> heard_;
};

// The events for the children first..last (1-based smileys), in order.
void Add(std::vector<WinEvent>& out, DWORD event, long first, long last) {
  for (long k = first; k <= last; ++k) out.push_back({event, OBJID_CLIENT, k});
}

// Buttons for the smileys first to first + count - 1 of a set named "smiley k".
std::vector<palette::SmileyButton> ShownButtons(int first, int count, const char* prefix = "smiley ") {
  std::vector<palette::SmileyButton> out;
  for (int k = first; k < first + count; ++k) {
    const std::string tip = prefix + std::to_string(k);
    out.push_back({std::u16string(tip.begin(), tip.end()), 0});
  }
  return out;
}

class PaletteEventsTest : public PaletteViewTest {
 protected:
  void SetUp() override {
    PaletteViewTest::SetUp();
    for (int k = 1; k <= 150; ++k) {
      const std::string name = "smiley " + std::to_string(k);
      events.names.push_back(std::u16string(name.begin(), name.end()));
    }
  }
  // The palette shows the rows from the smiley `first`, as the palette scrolls them.
  void Show(int first, int count, const char* prefix = "smiley ") {
    events.firstShown = first;
    palette->SetButtons(ShownButtons(first, count, prefix), {});
  }
};

// Which smileys changed, each told once, the container last. Kinds of events in order of
// the smileys: STATECHANGE and LOCATIONCHANGE for one coming into or going out of sight,
// LOCATIONCHANGE for one still in sight at another button.
TEST_F(PaletteEventsTest, EachScrollTellsWhichSmileysChangedAndThenTheContainer) {
  Show(1, 88);
  palette->Show();
  EventLog log(toolbar);
  ASSERT_TRUE(log.Hooked());
  log.Take(false);
  auto gone = [](std::vector<WinEvent>& out, long first, long last) {
    for (long k = first; k <= last; ++k) {
      out.push_back({EVENT_OBJECT_STATECHANGE, OBJID_CLIENT, k});
      out.push_back({EVENT_OBJECT_LOCATIONCHANGE, OBJID_CLIENT, k});
    }
  };
  struct Case {
    const char* what;
    int first, count;
    std::vector<std::tuple<bool, long, long>> changed;  // in or out of sight?, from, to
  } cases[] = {
      // A notch of the wheel: three rows down.
      {"1 to 34", 34, 88, {{true, 1, 33}, {false, 34, 88}, {true, 89, 121}}},
      // The last rows: 150 smileys leave 84 buttons on the last page.
      {"34 to 67", 67, 84, {{true, 34, 66}, {false, 67, 121}, {true, 122, 150}}},
      // Back to the top at once: nothing in sight stays.
      {"67 to 1", 1, 88, {{true, 1, 66}, {false, 67, 88}, {true, 89, 150}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Show(c.first, c.count);
    std::vector<WinEvent> expected;
    for (const auto& [inOrOut, from, to] : c.changed) {
      if (inOrOut)
        gone(expected, from, to);
      else
        Add(expected, EVENT_OBJECT_LOCATIONCHANGE, from, to);
    }
    expected.push_back({EVENT_OBJECT_REORDER, OBJID_CLIENT, CHILDID_SELF});
    const std::vector<WinEvent> heard = log.Take();
    EXPECT_EQ(heard, expected) << Describe(heard);
  }
  // The same rows again (pictures made anew): nothing to tell.
  Show(1, 88);
  EXPECT_EQ(log.Take(false), std::vector<WinEvent>{});
}

TEST_F(PaletteEventsTest, ANewSetRenamesTheSmileysInSightAndAHiddenPaletteOnlyTheContainer) {
  Show(1, 88);
  palette->Show();
  EventLog log(toolbar);
  log.Take(false);
  Show(1, 88, "other ");
  std::vector<WinEvent> expected;
  Add(expected, EVENT_OBJECT_NAMECHANGE, 1, 88);
  expected.push_back({EVENT_OBJECT_REORDER, OBJID_CLIENT, CHILDID_SELF});
  EXPECT_EQ(log.Take(), expected);
  // Fewer smileys, the rows as they were: the children are fewer.
  events.names.resize(120);
  Show(1, 88, "other ");
  EXPECT_EQ(log.Take(), (std::vector<WinEvent>{{EVENT_OBJECT_REORDER, OBJID_CLIENT, CHILDID_SELF}}));
  // Hidden, nobody looks at places: one event for the lot.
  palette->Hide();
  Show(34, 87, "other ");
  EXPECT_EQ(log.Take(), (std::vector<WinEvent>{{EVENT_OBJECT_REORDER, OBJID_CLIENT, CHILDID_SELF}}));
}

// Our object numbers its children by smiley; the toolbar control would number them by
// button, which once scrolled are other smileys. Wine's toolbar raises no event of its own
// for its buttons (none for adding, deleting, pressing or hot-tracking them, as this
// shows); Windows' raises EVENT_OBJECT_CREATE and EVENT_OBJECT_DESTROY for buttons added
// and deleted, which the scroll never does but on the last, shorter page.
TEST_F(PaletteEventsTest, NoEventNamesAChildForAnotherSmiley) {
  Show(1, 88);
  palette->Show();
  EventLog log(toolbar);
  log.Take(false);
  Show(67, 84);  // buttons deleted
  const RECT rc = ButtonRect(5);
  const LPARAM at = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  SendMessageW(toolbar, WM_MOUSEMOVE, 0, at);
  SendMessageW(toolbar, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(toolbar, WM_LBUTTONUP, 0, at);
  Show(34, 88);  // and added again
  const std::vector<WinEvent> heard = log.Take();
  ASSERT_FALSE(heard.empty());
  for (const WinEvent& e : heard) {
    SCOPED_TRACE(Describe({e}));
    if (e.object != OBJID_CLIENT || e.child == CHILDID_SELF) continue;
    // Only ours: a smiley's place or state, which the object answers for that smiley.
    EXPECT_TRUE(e.event == EVENT_OBJECT_STATECHANGE || e.event == EVENT_OBJECT_LOCATIONCHANGE);
    EXPECT_TRUE(e.child >= 1 && e.child <= 150);
  }
}

// Only the window in front can capture the mouse on Windows, and a smiley click leaves the
// palette behind: a release outside it goes to the window under the pointer. Wine gives
// the toolbar the capture all the same, so that a real release outside reaches it; here
// the release is held back, as Windows holds it back, and the pointer comes back.
TEST_F(PaletteViewTest, APressReleasedElsewhereEndsWhenThePointerComesBackWithoutTheButton) {
  SetButtons(30);
  palette->Show();
  Pump(100);
  const int id = CommandId(3);
  const RECT rc = ButtonRect(3);
  const LPARAM at = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  auto pressed = [&] { return SendMessageW(toolbar, TB_ISBUTTONPRESSED, id, 0) != 0; };
  SendMessageW(toolbar, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ASSERT_TRUE(pressed()) << "the toolbar shows the press";
  // Still held, back over the button: the press goes on.
  SendMessageW(toolbar, WM_MOUSEMOVE, MK_LBUTTON, at);
  EXPECT_TRUE(pressed());
  SendMessageW(toolbar, WM_MOUSEMOVE, 0, at);
  EXPECT_FALSE(pressed()) << "drawn pressed after the release went elsewhere";
  EXPECT_NE(GetCapture(), toolbar);
  Pump(100);
  EXPECT_EQ(events.Count("tbSmiley_ButtonClick"), 0) << "a press released elsewhere types nothing";
  // And the next click is a click.
  SendMessageW(toolbar, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(toolbar, WM_LBUTTONUP, 0, at);
  Pump(100);
  EXPECT_EQ(events.Count("tbSmiley_ButtonClick 3"), 1);
}

}  // namespace
}  // namespace palette_view_test
