#include "util/message_catalogue.h"

#include <gtest/gtest.h>

#include <string>

#include "support/process.h"
#include "support/temp_dir.h"

namespace zorpcot {
namespace {

// A catalogue with a translation, an untranslated text, a plural, a text with a context and
// texts of several lines and with non-ASCII letters, as translators write them.
const char* const kCatalogueSource = R"(msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"
"Plural-Forms: nplurals=2; plural=(n != 1);\n"

msgid "input folder"
msgstr "carpeta de entrada"

msgid "output folder"
msgstr ""

msgid "one shipment"
msgid_plural "%d shipments"
msgstr[0] "un remito"
msgstr[1] "%d remitos"

msgctxt "receipt"
msgid "copy"
msgstr "copia"

msgid ""
"Usage: zorpcot\n"
"       zorpcot --help\n"
msgstr ""
"Uso: zorpcot\n"
"     zorpcot --help\n"

msgid "the print job"
msgstr "el trabajo de impresión"
)";

// The catalogue msgfmt compiles from the source, in the byte order given.
std::string compiled(const test::TempDir& dir, const std::string& endianness) {
  const std::string po = dir.write("es.po", kCatalogueSource);
  const std::string mo = dir.file("es-" + endianness + ".mo");
  const auto result =
      test::run_process("/usr/bin/msgfmt", {"--check", "--endianness=" + endianness, "-o", mo, po},
                        dir.path(), {{"PATH", "/usr/bin:/bin"}});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  return test::slurp(mo);
}

// msgfmt's catalogues, in both byte orders, translate what is translated and leave the rest as
// written: an empty translation, a text not there, a text under a context, the header's key.
TEST(MessageCatalogue, ReadsWhatMsgfmtWrites) {
  struct Case {
    std::string original;
    std::string expected;
  };
  const Case cases[] = {
      {"input folder", "carpeta de entrada"},
      {"output folder", "output folder"},
      {"missing", "missing"},
      {"one shipment", "un remito"},
      {"copy", "copy"},
      {"Usage: zorpcot\n       zorpcot --help\n", "Uso: zorpcot\n     zorpcot --help\n"},
      {"the print job", "el trabajo de impresi\xC3\xB3n"},
      {"input", "input"},
      {"", ""},
  };
  test::TempDir dir;
  for (const std::string endianness : {"little", "big"}) {
    SCOPED_TRACE(endianness);
    const auto catalogue = MessageCatalogue::parse(compiled(dir, endianness));
    ASSERT_TRUE(catalogue.has_value());
    for (const Case& c : cases) EXPECT_EQ(catalogue->translate(c.original), c.expected);
  }
}

// Bytes that are not a whole catalogue give none: nothing, another file's head, a catalogue cut
// short in its tables or in its strings.
TEST(MessageCatalogue, RefusesWhatIsNotACatalogue) {
  test::TempDir dir;
  const std::string whole = compiled(dir, "little");
  ASSERT_TRUE(MessageCatalogue::parse(whole).has_value());
  const std::string cases[] = {
      "",
      "\xDE\x12\x04\x95",
      "#, fuzzy\nmsgid \"\"\nmsgstr \"\"\n",
      whole.substr(0, 40),
      whole.substr(0, whole.size() - 20),
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes.size());
    EXPECT_FALSE(MessageCatalogue::parse(bytes).has_value());
  }
}

// With no catalogue, every text stays as written.
TEST(MessageCatalogue, EmptyCatalogueKeepsTheTexts) {
  const MessageCatalogue none;
  EXPECT_EQ(none.translate("input folder"), "input folder");
  EXPECT_EQ(none.translate(""), "");
}

}  // namespace
}  // namespace zorpcot
