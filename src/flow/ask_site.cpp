#include "flow/ask_site.hpp"

#include "model/line_input.hpp"
#include "model/screen_sink.hpp"
#include "engine/checked_math.hpp"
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

    site.city = Ask(screen, "What is the location to be used for these calculations ", true,
                    {Text}, editLine)[0].text;
    sink.PutLineEnd();

    WriteLine(sink, "What is the Latitude (Deg, Min)?");
    const auto latitude =
        Ask(screen, "(note that Pittsburgh is 40,30)     ", false, {Number, Number}, editLine);
    WriteLine(sink, "What is the Longitude (Deg, Min)?");
    const auto longitude =
        Ask(screen, "(note that Pittsburgh is 79,55)     ", false, {Number, Number}, editLine);

    // Degrees and minutes combine by plain addition, each result stored as a
    // 32-bit float; a sum beyond the float range ends the run with Overflow.
    float longitudeMinutes = longitude[1].number;
    longitudeMinutes = StoreFloat(CheckedDivide(longitudeMinutes, 60.0));
    site.longitude = StoreFloat(CheckedAdd(longitude[0].number, longitudeMinutes));
    float latitudeMinutes = latitude[1].number;
    latitudeMinutes = StoreFloat(CheckedDivide(latitudeMinutes, 60.0));
    site.latitude = StoreFloat(CheckedAdd(latitude[0].number, latitudeMinutes));

    site.magneticVariation =
        Ask(screen, "What is the Magnetic Variation (note that Pittsburgh is 6.5) ", false,
            {Number}, editLine)[0]
            .number;
    return site;
}

}  // namespace vorn
