#include "run/edit_line.hpp"

#include "failure/failure.hpp"

namespace vorn {

Key WaitKey(Keyboard& keyboard, const std::function<void()>& show) {
    for (;;) {
        const std::size_t taken = keyboard.keysSinceWait;
        if (const std::optional<Key> key = TakeKey(keyboard)) {
            // Input that never lets the wait block (`yes | vorn`) still has
            // the screen shown every so many keys: what the run writes waits
            // for the next showing, and must not grow without end. The screen
            // is the one the key finds: the key has not acted yet.
            const bool counted = keyboard.keysSinceWait > taken;
            if (show && counted && taken > 0 && taken % kKeysBetweenShowings == 0) show();
            return *key;
        }
        if (show) show();
        AwaitInput(keyboard);
    }
}

std::string EditLine(TextScreen& screen, Keyboard& keyboard, const std::function<void()>& show) {
    EditorState state;
    StartEditor(state, screen);
    for (;;) {
        ShowInputCursor(screen, state.insertMode ? CursorShape::Insert : CursorShape::Normal);
        const Key key = WaitKey(keyboard, show);
        HideCursor(screen);
        switch (EditorStep(state, screen, key, KeyWaiting(keyboard))) {
            case EditorResult::Enter: return state.line;
            // The discard comes first because BreakRun ends the run and control does not come back
            // here.
            case EditorResult::Break: DiscardKeys(keyboard); BreakRun();
            case EditorResult::Continue: break;
        }
    }
}

}  // namespace vorn
