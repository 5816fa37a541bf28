// The JSON and HTML writers: each kind of field with the bytes that need
// care (controls, quotes, code page 437 letters, host bytes that are no
// UTF-8), base64 by the standard's own examples, and the HTML escapes.
#include "cli/json_out.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(JsonOutTest, TextIsCp437CharactersWithControlBytesEscaped) {
  const struct {
    std::string cp437, json;
  } cases[] = {
      {"Modem", "\"Modem\""},
      {"Tab\there", "\"Tab\\there\""},  // a tab is \t, not the glyph the screen shows
      {"\x1b[2J\x07", "\"\\u001b[2J\\u0007\""},
      {"CR\r\nLF\x0c\x08", "\"CR\\r\\nLF\\f\\b\""},
      {"DEL\x7f", "\"DEL\\u007f\""},
      {std::string(1, '\0'), "\"\\u0000\""},
      {"Gr\x81\xE1" "e \x84 \x8E \xC4\xCD", "\"Grüße ä Ä ─═\""},
      {"say \"hi\" \\o/", "\"say \\\"hi\\\" \\\\o/\""},
      {"", "\"\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(JsonCp437String(c.cp437), c.json);
    EXPECT_EQ(JsonLine().Text("t", c.cp437).End(), "{\"t\":" + c.json + "}\n");
  }
}

TEST(JsonOutTest, HostBytesAreAStringWhenUtf8ElseBase64) {
  const struct {
    std::string bytes, json;
  } cases[] = {
      {"zek/1997-01.DBF", "\"zek/1997-01.DBF\""},
      {"/tmp/M\xC3\xA4rchen/1997-01.DBF", "\"/tmp/Märchen/1997-01.DBF\""},  // UTF-8 stays itself, not cp437
      {"M\xE4rchen", "{\"bytes\":\"TeRyY2hlbg==\"}"},                        // Latin-1: no UTF-8
      {"a\nb", "\"a\\nb\""},                                                // valid UTF-8 with a control
      {"\xC3", "{\"bytes\":\"ww==\"}"},                                     // cut inside a character
      {"\xED\xA0\x80", "{\"bytes\":\"7aCA\"}"},                            // a surrogate is no UTF-8
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(JsonLine().Host("file", c.bytes).End(), "{\"file\":" + c.json + "}\n");
  }
}

TEST(JsonOutTest, FieldsGoInTheOrderGiven) {
  EXPECT_EQ(JsonLine().End(), "{}\n");
  EXPECT_EQ(JsonLine()
                .Host("label", "1997-03-1000-005")
                .Number("line", 3)
                .Number("neg", -12)
                .Bool("start", true)
                .Bool("found", false)
                .Null("answers")
                .Utf8OrNull("date", "")
                .Utf8OrNull("last", "1997-03-15")
                .Utf8("type", "I")
                .End(),
            "{\"label\":\"1997-03-1000-005\",\"line\":3,\"neg\":-12,\"start\":true,\"found\":false,"
            "\"answers\":null,\"date\":null,\"last\":\"1997-03-15\",\"type\":\"I\"}\n");
}

TEST(JsonOutTest, Base64AsTheStandardsExamples) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\xff\xfe\0", 3), "//4A"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(Base64(in), out) << out;
}

TEST(JsonOutTest, HtmlEscapesWhatAnElementOrAnAttributeWouldTake) {
  EXPECT_EQ(HtmlEscaped("Grüße <b>&amp;</b> \"x\" 'y'"),
            "Grüße &lt;b&gt;&amp;amp;&lt;/b&gt; &quot;x&quot; &#39;y&#39;");
  EXPECT_EQ(HtmlEscaped(""), "");
}

}  // namespace
