#include "flow/ask_site.hpp"

#include "model/line_input.hpp"
#include "model/screen_sink.hpp"
#include "engine/site_angles.hpp"
#include "report/fields.hpp"

namespace vorn {
namespace {

std::vector<InputValue> Ask(TextScreen& screen, const char* prompt, bool questionMark,
                            std::vector<InputItemKind> items,
                            const std::function<std::string()>& editLine, FailureSite where) {
    LineInputRequest request;
    request.prompt = prompt;
    request.questionMark = questionMark;
    request.items = std::move(items);
    return ReadLineInput(screen, request, editLine, where);
}

void WriteLine(ScreenSink& sink, const char* text) {
    PrintText(sink, text, FailureSite::QuestionText);
    sink.PutLineEnd();
}

}  // namespace

Site AskSite(TextScreen& screen, const std::function<std::string()>& editLine) {
    using enum InputItemKind;
    using enum FailureSite;
    ScreenSink sink(screen);
    Site site;
    const char* locationPrompt = "What is the location to be used for these calculations ";
    site.city = Ask(screen, locationPrompt, true, {Text}, editLine, LocationQuestion)[0].text;
    sink.PutLineEnd();

    // The latitude and the longitude, each as degrees and minutes.
    WriteLine(sink, "What is the Latitude (Deg, Min)?");
    const auto latitude = Ask(screen, "(note that Pittsburgh is 40,30)     ", false,
                              {Number, Number}, editLine, LatitudeQuestion);
    WriteLine(sink, "What is the Longitude (Deg, Min)?");
    const auto longitude = Ask(screen, "(note that Pittsburgh is 79,55)     ", false,
                               {Number, Number}, editLine, LongitudeQuestion);

    // Degrees plus minutes / 60, stored as 32-bit floats, the longitude first:
    // when both sums overflow, its failure is the one reported.
    site.longitude = CombineDegreesMinutes(longitude[0].number, longitude[1].number, LongitudeSum);
    // The same arithmetic serves the site given on the command line, so both
    // ways into the engine give the same angles.
    site.latitude = CombineDegreesMinutes(latitude[0].number, latitude[1].number, LatitudeSum);

    site.magneticVariation =
        Ask(screen, "What is the Magnetic Variation (note that Pittsburgh is 6.5) ", false,
            {Number}, editLine, VariationQuestion)[0]
            .number;
    return site;
}

}  // namespace vorn
