// libFuzzer target: OMM as XML from any bytes: the sets read are in range and
// propagate to finite numbers or a named error; any other input ends in a
// message naming the file.

#include <cstddef>
#include <cstdint>

#include "element_readers_check.hpp"
#include "orbit/omm_xml.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckReader(vorn::orbit::ReadOmmXml, data, size);
    return 0;
}
