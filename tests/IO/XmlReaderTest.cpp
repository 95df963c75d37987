/*
 * Tests the XML reader factories: by file name, by open file handle, from a string and from a
 * buffer. A file opened by name records a checksum of what was read, found later by its bare file
 * name. Handle-based readers record nothing. Malformed documents, and well-formed ones that irrXML
 * would misread, make every factory return null and print "<source>: line N: " to stderr. A
 * separate budget refuses documents whose character references cost too much for their value
 * lengths. A missing or empty source gives a reader whose first read() fails, not a null reader.
 */
#include "IO/XmlReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "../platform/TempFolder.h"
#include "IO/ContentChecksums.h"
#include "IO/File.h"

namespace {
using Reader = std::unique_ptr<irr::io::IrrXMLReader>;

// The element names in document order.
std::string Elements(irr::io::IrrXMLReader* reader) {
    std::string names;
    // Only element starts are collected, so end elements, texts and comments add nothing:
    // "<a><b/></a>" gives "a;b;".
    while (reader->read())
        if (reader->getNodeType() == irr::io::EXN_ELEMENT) names += std::string(reader->getNodeName()) + ";";
    return names;
}
}  // namespace

TEST(XmlReaderTest, FileReadByNameLeavesItsChecksum) {
    TempFolder tmp;
    const std::string text = "<config><resource-pc root=\"res-pc\"/></config>\n";
    // Written under "Data/Config.XML" but opened as "data\\config.xml", so the reader must find
    // the file even though the case and separator differ.
    tmp.Write("Data/Config.XML", text);

    Reader reader(CreateXmlReader(tmp / "data\\config.xml"));
    ASSERT_NE(nullptr, reader);
    ASSERT_TRUE(reader->read());
    EXPECT_STREQ("config", reader->getNodeName());
    ASSERT_TRUE(reader->read());
    EXPECT_STREQ("resource-pc", reader->getNodeName());
    EXPECT_STREQ("res-pc", reader->getAttributeValue("root"));
    // The checksum covers the whole text, trailing newline included; the later zero-byte case
    // shows that -1 takes the length up to the terminating zero.
    EXPECT_EQ(ComputeChecksum64(text.c_str(), -1), ContentChecksums::Find("config.xml"));
}

TEST(XmlReaderTest, MissingAndEmptyFiles) {
    TempFolder tmp;
    // A missing file still gives a non-null reader that reads nothing, and it leaves no record, so
    // Find returns 0.
    Reader missing(CreateXmlReader(tmp / "nothere.xml"));
    ASSERT_NE(nullptr, missing);
    EXPECT_FALSE(missing->read());
    EXPECT_EQ(0u, ContentChecksums::Find("nothere.xml"));

    tmp.Write("blank.xml", "");
    Reader empty(CreateXmlReader(tmp / "blank.xml"));
    ASSERT_NE(nullptr, empty);
    EXPECT_FALSE(empty->read());
    // An empty file does leave a record, with all bits set, which tells it apart from the 0 of a
    // file that was never read.
    EXPECT_EQ(~0ull, ContentChecksums::Find("blank.xml"));

    // This is dereferenced without a null check, so a folder must also give a non-null reader that
    // reads nothing.
    Reader folder(CreateXmlReader(tmp.Path()));  // a folder is no file
    EXPECT_FALSE(folder->read());

    // Empty text is not malformed: it gives a reader, unlike the refused documents further down,
    // which give null.
    Reader text(CreateXmlReaderFromString(""));
    ASSERT_NE(nullptr, text);
    EXPECT_FALSE(text->read());
}

TEST(XmlReaderTest, AttributesByNameAndPosition) {
    Reader reader(CreateXmlReaderFromString("<unit hp=\"12.7\" armor=\"-3.9\" name=\"archer\"/>"));
    ASSERT_TRUE(reader->read());
    // Integer reads truncate toward zero (12.7 gives 12, -3.9 gives -3), and a missing name gives
    // 0. The string getters differ on a missing name: the plain one gives null and the Safe one
    // gives "".
    EXPECT_EQ(12, reader->getAttributeValueAsInt("hp"));
    EXPECT_EQ(-3, reader->getAttributeValueAsInt("armor"));
    EXPECT_EQ(0, reader->getAttributeValueAsInt("missing"));
    EXPECT_EQ(nullptr, reader->getAttributeValue("missing"));
    EXPECT_STREQ("", reader->getAttributeValueSafe("missing"));
    EXPECT_EQ(3u, reader->getAttributeCount());
    EXPECT_STREQ("archer", reader->getAttributeValue(2));
    // Index 3 is one past the three attributes, so it gives null, as a missing name does.
    EXPECT_EQ(nullptr, reader->getAttributeValue(3));
    EXPECT_EQ(-3, reader->getAttributeValueAsInt(1));
    EXPECT_FLOAT_EQ(12.7f, reader->getAttributeValueAsFloat(0));
    EXPECT_TRUE(reader->isEmptyElement());
}

TEST(XmlReaderTest, BufferReaderFreesOnlyWhatItOwns) {
    const char xml[] = "<a><b/></a>";
    char* kept = static_cast<char*>(std::malloc(sizeof(xml)));
    std::memcpy(kept, xml, sizeof(xml));
    {
        // The length is strlen, which excludes the terminator. With false the caller keeps
        // ownership, so the buffer must survive the reader's destruction unchanged.
        Reader reader(CreateXmlReaderFromBuffer(kept, static_cast<int>(std::strlen(xml)), false));
        EXPECT_EQ("a;b;", Elements(reader.get()));
    }
    EXPECT_STREQ(xml, kept);  // still ours
    std::free(kept);

    char* given = static_cast<char*>(std::malloc(sizeof(xml)));
    std::memcpy(given, xml, sizeof(xml));
    // With true the reader takes the buffer, so this test never frees it.
    Reader reader(CreateXmlReaderFromBuffer(given, static_cast<int>(std::strlen(xml)), true));
    EXPECT_EQ("a;b;", Elements(reader.get()));  // freed by the reader (the leak check would see it)
}

TEST(XmlReaderTest, ReaderFromAHandleRecordsNothing) {
    TempFolder tmp;
    tmp.Write("handle-only.xml", "<x/>");
    // A reader built from a handle never learns the file name, so nothing is recorded for it.
    Reader reader(CreateXmlReaderFromFile(IO::File::OpenRead(tmp / "handle-only.xml")));
    EXPECT_EQ("x;", Elements(reader.get()));
    EXPECT_EQ(0u, ContentChecksums::Find("handle-only.xml"));
}

TEST(XmlReaderTest, MalformedDocumentsAreRefusedNamingTheLine) {
    TempFolder tmp;
    // The line is the 1-based line the refusal names. The two zero-byte texts are built with
    // explicit lengths so that the zero survives. In "cut off at a zero byte", reading stops after
    // "<a><b/>" with <a> still open. The last three cases are well formed but are refused all the
    // same.
    struct Case {
        const char* what;
        std::string text;
        int line;
    } cases[] = {
        {"attribute without =", "<a b>", 1},
        {"the same inside a document", "<doc>\n<x/>\n<a b></a>\n</doc>", 3},
        {"unclosed comment", "<!-- x", 1},
        {"bang markup", "<!x>", 1},
        {"lone <", "< ", 1},
        {"cut inside an element", "<a><b x=\"1\"", 1},
        {"unterminated attribute", "<a x=\"never closed", 1},
        {"stray bytes", std::string("<a>\x01<<</a>", 10), 1},
        {"cut off at a zero byte", std::string("<a><b/>\0<c/></a>", 15), 1},
        {"an end without a start", "<a/>\n</a>", 2},
        {"document type", "<!DOCTYPE a [<!ENTITY e \"< b\">]>\n<a/>", 1},
        {"UTF-16", std::string("\xff\xfe<\0a\0/\0>\0", 10), 1},
        // Well formed, yet irrXML would misread them.
        {"comment with a lone <", "<a>\n<!-- 1 < 2 -->\n</a>", 2},
        {"comment with a lone >", "<a><!-- > <b c> --></a>", 1},
        {"instruction holding >", "<a><?pi x > <b c ?></a>", 1},
    };
    // Each case goes through three factories: by name, where the message carries "case.xml"; from
    // a string, where it carries "XML text"; and from an owning buffer, where only the null result
    // is checked.
    for (const Case& c : cases) {
        tmp.Write("case.xml", c.text);
        testing::internal::CaptureStderr();
        Reader file(CreateXmlReader(tmp / "case.xml"));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(nullptr, file) << c.what;
        EXPECT_NE(std::string::npos, said.find("case.xml: line " + std::to_string(c.line) + ": ")) << c.what << said;

        testing::internal::CaptureStderr();
        Reader text(CreateXmlReaderFromString(c.text));
        EXPECT_EQ(nullptr, text) << c.what;
        EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("XML text: line ")) << c.what;

        // The copy has exactly the text's size and no terminator, so the reader must go by the
        // given length.
        char* given = static_cast<char*>(std::malloc(c.text.size()));
        std::memcpy(given, c.text.data(), c.text.size());
        testing::internal::CaptureStderr();
        EXPECT_EQ(nullptr, CreateXmlReaderFromBuffer(given, static_cast<int>(c.text.size()), true)) << c.what;
        testing::internal::GetCapturedStderr();  // the given buffer is freed (the leak check would see it)
    }
    // What was read is still recorded, up to the zero byte.
    tmp.Write("nul.xml", std::string("<a><b/>\0<c/></a>", 15));
    testing::internal::CaptureStderr();
    Reader nul(CreateXmlReader(tmp / "nul.xml"));
    testing::internal::GetCapturedStderr();
    // Only the seven bytes before the zero are summed, which the -1 length measures by stopping at
    // the terminator.
    EXPECT_EQ(ComputeChecksum64("<a><b/>", -1), ContentChecksums::Find("nul.xml"));
}

TEST(XmlReaderTest, WellFormedDocumentsOfEveryShapeAreRead) {
    struct Case {
        const char* what;
        std::string text;
        std::string elements;
    } cases[] = {
        {"declaration, comment, CDATA",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- c -->\n<a><![CDATA[<x>]]><b/></a>", "a;b;"},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF<a><b/></a>", "a;b;"},
        {"bytes beyond ASCII", "<a t=\"caf\xc3\xa9 \xe9\"><b/></a>", "a;b;"},
        {"spaces around =", "<a x = \"1\"><b/></a>", "a;b;"},
        {"huge attribute", "<r><a v=\"" + std::string(4 << 20, 'v') + "\"/><b/></r>", "r;a;b;"},
        {"after a zero byte", std::string("<a><b/></a>\0<c", 14), "a;b;"},
        {"comment with paired brackets", "<a><!-- <b x=\"1\"/> --><c/></a>", "a;c;"},
        {"elements side by side", "<?xml version=\"1.0\"?>\n<a/>\n<b/>text", "a;b;"},
    };
    // Each text must give a reader with the listed elements. Bytes after a zero byte are ignored,
    // as the 14-byte case shows with "<c" lying past it. Text and a second element beside the root
    // are accepted.
    for (const Case& c : cases) {
        Reader reader(CreateXmlReaderFromString(c.text));
        ASSERT_NE(nullptr, reader) << c.what;
        EXPECT_EQ(c.elements, Elements(reader.get())) << c.what;
    }
}

namespace {
std::string Repeated(const std::string& unit, size_t count) {
    std::string text;
    // Reserving once keeps multi-megabyte texts from being regrown as they are appended.
    text.reserve(unit.size() * count);
    for (size_t i = 0; i < count; ++i) text += unit;
    return text;
}

// A value of the given length made of plain bytes, then the references.
std::string EndingIn(const std::string& reference, size_t count, size_t length) {
    // The length must be at least the references' total size. EndingIn("&lt;", 1, 131072) gives
    // 131068 'x' bytes followed by one "&lt;", 131072 bytes in all.
    return std::string(length - reference.size() * count, 'x') + Repeated(reference, count);
}

// The bytes irrXML hands over: attribute values and texts, in document order.
size_t ValueBytes(irr::io::IrrXMLReader* reader) {
    // Decoded lengths are counted, so each "&amp;" adds 1 byte, not 5. End elements are skipped
    // because they would report the previous element's attributes a second time.
    size_t bytes = 0;
    while (reader->read()) {
        if (reader->getNodeType() == irr::io::EXN_TEXT) bytes += std::strlen(reader->getNodeData());
        if (reader->getNodeType() != irr::io::EXN_ELEMENT) continue;  // others keep the last element's
        for (int i = 0; i < static_cast<int>(reader->getAttributeCount()); ++i)
            bytes += std::strlen(reader->getAttributeValue(i));
    }
    return bytes;
}
}  // namespace

// irrXML's work on a value grows with its references times its length; the
// document's sum of those is bounded, whatever the layout of the references.
TEST(XmlReaderTest, CharacterReferencesAreBoundedByWhatTheyCost) {
    // A value of up to cheap bytes costs its references times its length. Past cheap, the cost is
    // multiplied by kXmlLongValueWeight, which the assertion fixes at 512.
    constexpr size_t cheap = kXmlCheapValueLength;
    // The values at the bound: 2^26 = 1024 * 64 KiB = 512 * 128 KiB.
    static_assert(kMaxXmlReferenceCost == 1024 * cheap && kXmlLongValueWeight * (128 << 10) == kMaxXmlReferenceCost);
    std::string shortValues, tooManyShortValues;
    for (int i = 0; i < 3277; ++i) {  // 64 references in 320 bytes each: the 3277th passes the bound
        const std::string element = "<v a=\"" + Repeated("&amp;", 64) + "\"/>\n";
        // Each value costs 64 × 320 = 20480. The 2048 kept here cost 41,943,040, and 3276 cost
        // 67,092,480, still under 2^26 = 67,108,864.
        if (i < 2048) shortValues += element;
        tooManyShortValues += element;
    }
    // Worked costs: 1024 references × 65536 bytes is exactly 2^26 and is read; 1025 passes it. At
    // 128 KiB one reference costs 512 × 131072 = 2^26, so a second reference or a byte more is
    // refused. The many-line text has 3300 references in 23100 bytes, which costs 76,230,000.
    // Comments and child elements split a text, so two costs of 2500 × 12500 each stay under the
    // bound, while one text of 5000 references in 25000 bytes does not.
    struct Case {
        const char* what;
        std::string text;
        size_t read;  // the bytes of attribute values and texts irrXML hands over, when not 0
        int line;     // of the refusal; 0: read
    } cases[] = {
        {"64 KiB value with 1024 references", "<r>\n<a v=\"" + EndingIn("&amp;", 1024, cheap) + "\"/></r>",
         cheap - 4 * 1024, 0},
        {"one reference more", "<r>\n<a\n v=\"" + EndingIn("&amp;", 1025, cheap) + "\"/></r>", 0, 3},
        {"the same as a text", "<r>\n<a>" + EndingIn("&amp;", 1024, cheap) + "</a></r>", cheap - 4 * 1024, 0},
        {"a text one reference past", "<r>\n<a>" + EndingIn("&amp;", 1025, cheap) + "</a></r>", 0, 2},
        {"a text split by references on many lines", "<r>\n<a>" + Repeated("x&#38;\n", 3300) + "</a></r>", 0, 2},
        {"a value past 64 KiB counts 512 times: 128 KiB, one reference",
         "<a v=\"" + EndingIn("&lt;", 1, 128 << 10) + "\"/>", (128 << 10) - 3, 0},
        {"two references there", "<a v=\"" + EndingIn("&lt;", 2, 128 << 10) + "\"/>", 0, 1},
        {"one reference in a byte more", "<a v=\"" + EndingIn("&lt;", 1, (128 << 10) + 1) + "\"/>", 0, 1},
        {"two references just past 64 KiB", "<a v=\"" + EndingIn("&lt;", 2, cheap + 1) + "\"/>", 0, 1},
        {"plain 4 MiB text and value",
         "<a v=\"" + std::string(4 << 20, 'v') + "\">" + std::string(4 << 20, 't') + "</a>", 8 << 20, 0},
        {"references over many short values", shortValues, 2048 * 64, 0},
        {"the same references in one value", "<v a=\"" + Repeated("&amp;", 2048 * 64) + "\"/>", 0, 1},
        {"enough short values to pass the bound together", tooManyShortValues, 0, 3277},
        {"a text split by comments is two texts",
         "<a>" + Repeated("&amp;", 2500) + "<!-- -->" + Repeated("&amp;", 2500) + "</a>", 5000, 0},
        {"references in one text across a child are two texts",
         "<a>" + Repeated("&amp;", 2500) + "<b/>" + Repeated("&amp;", 2500) + "</a>", 5000, 0},
        {"CDATA is read as written", "<a><![CDATA[" + Repeated("&amp;", 5000) + "]]></a>", 0, 0},
        {"the same references as a text", "<a>" + Repeated("&amp;", 5000) + "</a>", 0, 1},
        {"references at the top, beside the elements", "<a/>" + Repeated("&amp;", 5000), 0, 1},
    };
    TempFolder tmp;
    for (const Case& c : cases) {
        tmp.Write("refs.xml", c.text);
        testing::internal::CaptureStderr();
        Reader reader(CreateXmlReader(tmp / "refs.xml"));
        const std::string said = testing::internal::GetCapturedStderr();
        if (c.line == 0) {
            ASSERT_NE(nullptr, reader) << c.what << said;
            // A read of 0 skips the count, as for CDATA, whose references cost nothing and are
            // handed over undecoded.
            if (c.read != 0) EXPECT_EQ(c.read, ValueBytes(reader.get())) << c.what;
        } else {
            EXPECT_EQ(nullptr, reader) << c.what;
            EXPECT_NE(std::string::npos, said.find("refs.xml: line " + std::to_string(c.line) + ": "))
                << c.what << said;
            EXPECT_NE(std::string::npos, said.find("character references")) << c.what << said;
        }
    }
}

// irrXML drops the byte that follows a value's last named entity when that byte
// ends the value; numeric references it leaves as written, and two bytes or
// more after the entity are kept. No file the game or its builder writes has
// such a value; refusing the document would lose all of it (a whole score list
// for one player's name), so it reads as irrXML reads it.
TEST(XmlReaderTest, OneByteAfterAFinalNamedEntityIsLostByIrrXml) {
    struct Case {
        std::string value;
        std::string read;
    } cases[] = {
        {"A&amp;B", "A&"}, {"&quot;B", "\""},      {"x&lt;y&gt;z", "x<y>"},          {"A&amp;BC", "A&BC"},
        {"A&amp;", "A&"},  {"A&#38;B", "A&#38;B"}, {"A&amp;\xc3\xa9", "A&\xc3\xa9"},
    };
    // Worked cases: "A&amp;B" reads as "A&", because the B after the final entity ends the value
    // and is dropped. "A&amp;BC" keeps both bytes. "A&#38;B" stays as written. The two UTF-8 bytes
    // after "&amp;" are kept. Attribute values and texts lose the byte alike.
    for (const Case& c : cases) {
        Reader attribute(CreateXmlReaderFromString("<user login=\"" + c.value + "\"/>"));
        ASSERT_TRUE(attribute->read());
        EXPECT_EQ(c.read, attribute->getAttributeValueSafe("login")) << c.value;

        Reader text(CreateXmlReaderFromString("<user>" + c.value + "</user>"));
        ASSERT_TRUE(text->read());
        // The first read gives the <user> element and the second gives its text.
        ASSERT_TRUE(text->read());
        EXPECT_EQ(c.read, text->getNodeData()) << c.value;
    }
}
