/*
 * Repeats one question until its line parses: the prompt, the edited line, then either the parsed
 * values or a redo notice and the whole prompt again.
 */
#include "model/line_input.hpp"

namespace vorn {

std::vector<InputValue> ReadLineInput(TextScreen& screen, const LineInputRequest& request,
                                      const std::function<std::string()>& editLine,
                                      FailureSite where) {
    for (;;) {
        WriteText(screen, request.prompt);
        if (request.questionMark) WriteText(screen, "? ");
        const std::string line = AtStatement(where, editLine);
        NewLine(screen);
        ParsedLine parsed = ParseInputLine(line, request.items);
        if (parsed.accepted) return std::move(parsed.values);
        // An empty message skips its own row, so only the redo notice appears.
        if (!parsed.message.empty()) {
            NewLine(screen);
            WriteText(screen, parsed.message);
        }
        NewLine(screen);
        WriteText(screen, "Redo from start");
        NewLine(screen);
    }
}

}  // namespace vorn
