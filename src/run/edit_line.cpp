/*
 * Feeds the editor's state one key per turn, with the cursor shown only while a key is awaited.
 */
#include "run/edit_line.hpp"

#include "failure/failure.hpp"

namespace vorn {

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
