#include "flow/ask_site.hpp"

#include "model/line_input.hpp"
#include "model/screen_sink.hpp"
#include "engine/site_angles.hpp"
#include "report/fields.hpp"

namespace vorn {
namespace {

std::vector<InputValue> Ask(TextScreen& screen, const char* prompt, bool questionMark,
                            std::vector<InputItemKind> items,
                            const std::function<std::string()>& editLine,
                            SourceLocation where = SourceLocation::current()) {
    LineInputRequest request;
    request.prompt = prompt;
    request.questionMark = questionMark;
    request.items = std::move(items);
    return ReadLineInput(screen, request, editLine, where);
}

void WriteLine(ScreenSink& sink, const char* text) {
    PrintText(sink, text);
    sink.PutLineEnd();
}

}  // namespace

Site AskSite(TextScreen& screen, const std::function<std::string()>& editLine) {
    using enum InputItemKind;
    ScreenSink sink(screen);
    Site site;
    const char* locationPrompt = "What is the location to be used for these calculations ";
    site.city = Ask(screen, locationPrompt, true, {Text}, editLine)[0].text;
    sink.PutLineEnd();

    // The latitude and the longitude, each as degrees and minutes.
    WriteLine(sink, "What is the Latitude (Deg, Min)?");
    const auto latitude =
        Ask(screen, "(note that Pittsburgh is 40,30)     ", false, {Number, Number}, editLine);
    WriteLine(sink, "What is the Longitude (Deg, Min)?");
    const auto longitude =
        Ask(screen, "(note that Pittsburgh is 79,55)     ", false, {Number, Number}, editLine);

    // Degrees plus minutes / 60, stored as 32-bit floats, the longitude first:
    // when both sums overflow, its failure is the one reported, at the line of
    // its call. The reports name these two lines, 49 and 52, and are part of
    // the output: keep both calls where they are.
    site.longitude = CombineDegreesMinutes(longitude[0].number, longitude[1].number);
    // The same arithmetic serves the site given on the command line, so both
    // ways into the engine give the same angles.
    site.latitude = CombineDegreesMinutes(latitude[0].number, latitude[1].number);

    site.magneticVariation =
        Ask(screen, "What is the Magnetic Variation (note that Pittsburgh is 6.5) ", false,
            {Number}, editLine)[0]
            .number;
    return site;
}

}  // namespace vorn
