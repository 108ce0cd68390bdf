#pragma once
// Asking one question: the prompt, one typed line, its items, and "Redo from
// start" until the line fits.

#include <functional>
#include <string>
#include <vector>

#include "failure/failure.hpp"
#include "model/item_parser.hpp"
#include "model/text_screen.hpp"

namespace vorn {

struct LineInputRequest {
    std::string prompt;         // written as it stands, trailing blanks included
    bool questionMark = false;  // "? " after the prompt
    std::vector<InputItemKind> items;
};

// Writes the prompt, lets editLine (the line editor) read one line, and
// returns one value per item once a line is accepted; a rejected line is
// answered on the screen and the question asked again. Input that ends is
// reported at `where`, the question's statement.
std::vector<InputValue> ReadLineInput(TextScreen& screen, const LineInputRequest& request,
                                      const std::function<std::string()>& editLine,
                                      FailureSite where);

}  // namespace vorn
