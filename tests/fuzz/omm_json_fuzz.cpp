// libFuzzer target: OMM as JSON from any bytes: the sets read are in range and
// propagate to finite numbers or a named error; any other input ends in a
// message naming the file; the scanner of the flat form and the general
// parser give the same sets or the same message.

#include <cstddef>
#include <cstdint>
#include <string>

#include "element_readers_check.hpp"
#include "orbit/omm_json.hpp"

namespace {

// The sets as their bytes, or the message: equal outcomes compare equal.
template <class Reader>
std::string Outcome(Reader read, const std::string& text) {
    try {
        std::string bytes;
        for (const vorn::orbit::ElementSet& set : read(text, kFuzzFileName)) {
            bytes += set.name + '\n';
            const double numbers[] = {set.epochDays,
                                      set.meanMotion,
                                      set.eccentricity,
                                      set.inclination,
                                      set.ascendingNode,
                                      set.argumentOfPerigee,
                                      set.meanAnomaly,
                                      set.bstar,
                                      set.meanMotionDot,
                                      set.meanMotionDdot,
                                      static_cast<double>(set.catalogueNumber)};
            bytes.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
        }
        return "sets\n" + bytes;
    } catch (const vorn::orbit::ElementsError& error) {
        return std::string("fault\n") + error.what();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckReader(vorn::orbit::ReadOmmJson, data, size);
    const std::string text(reinterpret_cast<const char*>(data), size);
    VORN_FUZZ_CHECK(Outcome(vorn::orbit::ReadOmmJson, text) ==
                    Outcome(vorn::orbit::ReadOmmJsonEvents, text));
    return 0;
}
