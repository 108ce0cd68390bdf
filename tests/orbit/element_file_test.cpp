// Files of element sets in every form: the form told by content, the same
// elements read alike from each, and the faults of a file as a whole.

#include "orbit/element_file.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>

#include "orbit/omm_xml.hpp"

namespace vorn::orbit {
namespace {

std::string ReadData(const std::string& name) {
    std::ifstream in(std::string(VORN_TEST_DATA) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Two sets with every field written exactly in each form (the epochs on
// whole seconds, which a two-line set's eight decimals of a day hold here).
const char kTwoLine[] =
    "ASTRA 1KR\n"
    "1 29055U 06012A   24338.50000000 -.00000252  00000-0  31038-3 0  9993\n"
    "2 29055   0.0883  64.8233 0004876  64.4675 103.9898  1.00292536 12341\n"
    "INTELSAT 10-02\n"
    "1 28358U 04022A   25001.25000000  .00000114  12345-5 -10000-3 0  9990\n"
    "2 28358   5.1234 300.0001 0001000 359.9999   0.0001  1.00270000 12342\n";

const char kXml[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<ndm>
<omm id="CCSDS_OMM_VERS" version="2.0">
<header><CREATION_DATE/><ORIGINATOR/></header>
<body><segment><metadata><OBJECT_NAME>ASTRA 1KR</OBJECT_NAME><OBJECT_ID>2006-012A</OBJECT_ID></metadata>
<data><meanElements><EPOCH>2024-12-03T12:00:00.000000</EPOCH><MEAN_MOTION>1.00292536</MEAN_MOTION>
<ECCENTRICITY>.0004876</ECCENTRICITY><INCLINATION>0.0883</INCLINATION><RA_OF_ASC_NODE>64.8233</RA_OF_ASC_NODE>
<ARG_OF_PERICENTER>64.4675</ARG_OF_PERICENTER><MEAN_ANOMALY>103.9898</MEAN_ANOMALY></meanElements>
<tleParameters><NORAD_CAT_ID>29055</NORAD_CAT_ID><BSTAR>.31038E-3</BSTAR>
<MEAN_MOTION_DOT>-.00000252</MEAN_MOTION_DOT><MEAN_MOTION_DDOT>0</MEAN_MOTION_DDOT></tleParameters></data></segment></body>
</omm>
<omm id="CCSDS_OMM_VERS" version="2.0">
<body><segment><metadata><OBJECT_NAME>INTELSAT 10-02</OBJECT_NAME></metadata>
<data><meanElements><EPOCH>2025-01-01T06:00:00</EPOCH><MEAN_MOTION>1.0027</MEAN_MOTION>
<ECCENTRICITY>.0001</ECCENTRICITY><INCLINATION>5.1234</INCLINATION><RA_OF_ASC_NODE>300.0001</RA_OF_ASC_NODE>
<ARG_OF_PERICENTER>359.9999</ARG_OF_PERICENTER><MEAN_ANOMALY>0.0001</MEAN_ANOMALY></meanElements>
<tleParameters><NORAD_CAT_ID>28358</NORAD_CAT_ID><BSTAR>-.1E-3</BSTAR>
<MEAN_MOTION_DOT>.00000114</MEAN_MOTION_DOT><MEAN_MOTION_DDOT>.12345E-5</MEAN_MOTION_DDOT></tleParameters></data></segment></body>
</omm>
</ndm>
)";

// The first record writes its values as JSON numbers, the second as strings, NORAD_CAT_ID
// included, and only the second epoch ends in Z. Either spelling has to give the value of the
// two-line text: -2.52e-6 here is -.00000252 there.
const char kJson[] =
    R"([{"OBJECT_NAME":"ASTRA 1KR","NORAD_CAT_ID":29055,"EPOCH":"2024-12-03T12:00:00",
"MEAN_MOTION":1.00292536,"ECCENTRICITY":0.0004876,"INCLINATION":0.0883,"RA_OF_ASC_NODE":64.8233,
"ARG_OF_PERICENTER":64.4675,"MEAN_ANOMALY":103.9898,"BSTAR":0.00031038,"MEAN_MOTION_DOT":-2.52e-6,
"MEAN_MOTION_DDOT":0},
{"OBJECT_NAME":"INTELSAT 10-02","NORAD_CAT_ID":"28358","EPOCH":"2025-01-01T06:00:00Z",
"MEAN_MOTION":"1.00270000","ECCENTRICITY":"0.0001000","INCLINATION":"5.1234","RA_OF_ASC_NODE":"300.0001",
"ARG_OF_PERICENTER":"359.9999","MEAN_ANOMALY":"0.0001","BSTAR":"-0.0001","MEAN_MOTION_DOT":"0.00000114",
"MEAN_MOTION_DDOT":"0.0000012345"}]
)";

// Only the second name is quoted, and the quotes must not become part of it. The numbers mix plain
// decimals with exponents: .31038e-3 has to equal the two-line field 31038-3, where the decimal
// point and the E are implied.
const char kCsv[] =
    "OBJECT_NAME,NORAD_CAT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,"
    "ARG_OF_PERICENTER,MEAN_ANOMALY,BSTAR,MEAN_MOTION_DOT,MEAN_MOTION_DDOT\n"
    "ASTRA 1KR,29055,2024-12-03T12:00:00,1.00292536,.0004876,.0883,64.8233,64.4675,103.9898,"
    ".31038e-3,-.00000252,0\n"
    "\"INTELSAT 10-02\",28358,2025-01-01T06:00:00,1.0027,.0001,5.1234,300.0001,359.9999,.0001,"
    "-1e-4,1.14e-6,1.2345e-6\n";

// The doubles are compared for equality, with no tolerance, so every reader has to round a written
// value to the same double. The samples allow this because each value can be written exactly in
// each form: day 338.5 of 2024 is 2024-12-03T12:00:00, and day 1.25 of 2025 is
// 2025-01-01T06:00:00.
void ExpectSame(const ElementSet& a, const ElementSet& b) {
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.catalogueNumber, b.catalogueNumber);
    EXPECT_EQ(a.epochDays, b.epochDays);
    EXPECT_EQ(a.meanMotion, b.meanMotion);
    EXPECT_EQ(a.eccentricity, b.eccentricity);
    EXPECT_EQ(a.inclination, b.inclination);
    EXPECT_EQ(a.ascendingNode, b.ascendingNode);
    EXPECT_EQ(a.argumentOfPerigee, b.argumentOfPerigee);
    EXPECT_EQ(a.meanAnomaly, b.meanAnomaly);
    EXPECT_EQ(a.bstar, b.bstar);
    EXPECT_EQ(a.meanMotionDot, b.meanMotionDot);
    EXPECT_EQ(a.meanMotionDdot, b.meanMotionDdot);
}

TEST(ElementFileTest, TheFourFormsGiveTheSameSets) {
    const struct {
        const char* text;
        ElementForm form;
    } forms[] = {{kTwoLine, ElementForm::TwoLine},
                 {kXml, ElementForm::OmmXml},
                 {kJson, ElementForm::OmmJson},
                 {kCsv, ElementForm::OmmCsv}};
    // The two-line reading is the yardstick for the other forms; the loop also reads it a second
    // time, under another file name.
    const auto reference = ReadElementSets(kTwoLine, "a.tle");
    ASSERT_EQ(reference.size(), 2u);
    EXPECT_EQ(reference[1].name, "INTELSAT 10-02");
    for (const auto& f : forms) {
        SCOPED_TRACE(f.text);
        EXPECT_EQ(FormOf(f.text), f.form);
        // The name's ending says nothing about the form.
        const auto sets = ReadElementSets(f.text, "catalogue.txt");
        // This has to be an ASSERT: the loop after it indexes reference with the same i, so a
        // differing count must end the test first.
        ASSERT_EQ(sets.size(), reference.size());
        for (std::size_t i = 0; i < sets.size(); ++i) ExpectSame(sets[i], reference[i]);
    }
    // python3-sgp4's sample files: the same set as XML and as CSV.
    const auto xml = ReadElementSets(ReadData("sample_omm.xml"), "sample_omm.xml");
    // The epoch of this set has a fraction of a second, unlike the texts above, so equality here
    // covers that part of the time too.
    const auto csv = ReadElementSets(ReadData("sample_omm.csv"), "sample_omm.csv");
    ASSERT_EQ(xml.size(), 1u);
    ASSERT_EQ(csv.size(), 1u);
    ExpectSame(xml[0], csv[0]);
    EXPECT_EQ(xml[0].name, "VANGUARD 1");
}

// FormOf judges by the start alone, so fragments are enough. A byte order mark or leading blanks
// are passed over before the first character counts. A comma is not enough for CSV:
// "NORAD_CAT_ID,OBJECT_NAME" is taken as CSV, while "MEAN, SOMETHING" is two-line text.
TEST(ElementFileTest, FormsToldApartByTheirStart) {
    const struct {
        const char* text;
        ElementForm form;
    } cases[] = {
        {"\xEF\xBB\xBF<ndm/>", ElementForm::OmmXml},
        {"  \n  {\"a\": 1}", ElementForm::OmmJson},
        {"\"OBJECT_NAME\",\"EPOCH\"\n", ElementForm::OmmCsv},
        {"NORAD_CAT_ID,OBJECT_NAME\n", ElementForm::OmmCsv},
        {"OBJECT_NAME\n1 ...", ElementForm::TwoLine},  // a satellite named so, no comma
        {"MEAN, SOMETHING\n", ElementForm::TwoLine},
        {"ISS (ZARYA)\n", ElementForm::TwoLine},
    };
    for (const auto& c : cases) EXPECT_EQ(FormOf(c.text), c.form) << c.text;
}

TEST(ElementFileTest, BadXmlNamesTheLine) {
    std::string missing = kXml;
    missing.erase(missing.find("<BSTAR>-.1E-3</BSTAR>"), 21);
    std::string outOfRange = kXml;
    outOfRange.replace(outOfRange.find("5.1234"), 6, "185");
    const struct {
        std::string text;
        const char* says;
    } cases[] = {
        {missing, "f.xml: line 12: the element set lacks BSTAR"},
        {outOfRange, "f.xml: line 12: INCLINATION: out of range (0 to 180 degrees)"},
        {"<ndm>\n<omm>\n</ndm>", "f.xml: line 3: not XML: "},
        {"<?xml version=\"1.0\"?>\n<html/>",
         "f.xml: line 2: an XML file of element sets is an ndm or an omm, not a html"},
    };
    for (const auto& c : cases) {
        try {
            ReadOmmXml(c.text, "f.xml");
            ADD_FAILURE() << "no error: " << c.text;
        } catch (const ElementsError& error) {
            // A part of the message is enough, because the wording after "not XML: " is left open.
            EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
        }
    }
}

// A stream of `size` bytes of two-line text, made up as it is read.
class EndlessText : public std::streambuf {
public:
    // Nothing is stored up front: size only sets how many bytes are still to come, so a huge
    // stream costs one block of memory.
    explicit EndlessText(std::size_t size) : left_(size) {}

protected:
    // The stream calls this when its get area is used up. It refills block_ with at most 4096
    // blanks, takes them off left_ and returns the first byte without consuming it, as underflow
    // must. A size of 10000 would arrive as 4096, 4096 and 1808 bytes, and the next call reports
    // the end.
    int_type underflow() override {
        if (left_ == 0) return traits_type::eof();
        const std::size_t n = std::min(left_, sizeof block_);
        std::fill_n(block_, n, ' ');
        left_ -= n;
        // The end of the get area is block_ + n, not the end of block_, or a shorter last block
        // would be followed by bytes of the one before.
        setg(block_, block_, block_ + n);
        return traits_type::to_int_type(block_[0]);
    }

private:
    std::size_t left_;
    char block_[4096];
};

TEST(ElementFileTest, FilesThatAreNoCatalogue) {
    const struct {
        std::string text;
        const char* says;
    } cases[] = {
        {"", "f: the file is empty"},
        {" \r\n\n\t", "f: the file is empty"},
        {std::string("ASTRA\n\x89PNG\0", 11), "f: not a text file: the byte 0x00 on line 2"},
        {"\x1F\x8B\x08", "f: not a text file: the byte 0x1F on line 1"},
        {"[]", "f: the file holds no element set"},
        {"<ndm></ndm>", "f: the file holds no element set"},
        {std::string(kCsv).substr(0, std::string(kCsv).find('\n') + 1),
         "f: the file holds no element set"},
    };
    for (const auto& c : cases) {
        try {
            ReadElementSets(c.text, "f");
            ADD_FAILURE() << "no error: " << c.text;
        } catch (const ElementsError& error) {
            // rfind with position 0 can match only at the very start, so the message must begin
            // with the expected text but may go on after it.
            EXPECT_EQ(std::string(error.what()).rfind(c.says, 0), 0u) << error.what();
        }
    }
    // A stream is read to its end, but no further than the limit: 100 MB
    // stops there, with a message; a little under the limit is read whole.
    EndlessText huge(100u << 20);
    // The stream holds nothing but blanks, which ReadElementSets calls empty in the cases above.
    // Getting the size message instead shows that the limit is applied before the content is
    // judged.
    std::istream in(&huge);
    try {
        ReadElementFile(in, "big.tle");
        ADD_FAILURE() << "no error";
    } catch (const ElementsError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "big.tle: larger than 64 MB, more than any catalogue of element sets");
    }
    std::istringstream small(kTwoLine);
    EXPECT_EQ(ReadElementFile(small, "-").size(), 2u);
}

}  // namespace
}  // namespace vorn::orbit
