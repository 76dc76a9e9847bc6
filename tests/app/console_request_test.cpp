/*
 * Checks how console arguments are classified and what the version and help texts say, the help in
 * English and Spanish. The help tests pass a settings path and a catalogue to help_text and
 * compare pieces of the result: the position list anywhere inside it, the opening at its start and
 * the closing at its end. A default-constructed MessageCatalogue gives the English text, while
 * spanish() reads a compiled catalogue from disk, so the build must have produced that file first.
 * The last test measures line widths in both languages.
 */
#include "app/console_request.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace zorpcot {
namespace {

// The Spanish catalogue as the build compiles it from po/es.po.
MessageCatalogue spanish() {
  // The macro is joined to the relative path as adjacent string literals, so it must be a literal
  // that ends in a directory separator.
  return MessageCatalogue::parse(test::slurp(ZORPCOT_CATALOGUES "es/LC_MESSAGES/zorpcot.mo"))
      .value();
}

// Exactly one argument "--help" or "--version" is a person's request; anything else a run.
TEST(ConsoleRequest, OnlyALoneHelpOrVersion) {
  struct Case {
    std::vector<std::string_view> arguments;
    ConsoleRequest expected;
  };
  // The near misses pin an exact match: "--Help" differs in case, " --version" has a leading
  // blank, and "--help" followed by "x" is two arguments.
  const Case cases[] = {
      {{"--help"}, ConsoleRequest::help},      {{"--version"}, ConsoleRequest::version},
      {{"--help", "x"}, ConsoleRequest::none}, {{"--Help"}, ConsoleRequest::none},
      {{" --version"}, ConsoleRequest::none},  {{}, ConsoleRequest::none},
      {{"0,B"}, ConsoleRequest::none},
  };
  for (const Case& c : cases) {
    // An empty list has no element 0 to name, hence the test before the index.
    SCOPED_TRACE(c.arguments.empty() ? "none" : c.arguments[0]);
    EXPECT_EQ(console_request(c.arguments), c.expected);
  }
  EXPECT_EQ(version_text(), "zorpcot 4.0\n");
}

// --help tells each position with its default in brackets at the right edge, as people at a
// console have read it; in Spanish from the catalogue, lined up by characters, not bytes.
TEST(ConsoleRequest, HelpTellsEveryPosition) {
  struct Case {
    const char* language;
    MessageCatalogue catalogue;
    std::string positions;
  };
  // Each block starts in the middle of a sentence, so it is searched for and not compared as a
  // prefix. Spacing counts: in Spanish row 2 the "ó" takes two bytes in UTF-8, so padding reckoned
  // in bytes would leave the right edge one column short.
  const Case cases[] = {
      {"English", MessageCatalogue(),
       "position takes the default in brackets:\n"
       "   1  mode: 0 test service, 1 production service                            [0]\n"
       "      (/?, /H or AYUDA: the usage notice, as in zorpcot \"/?,X\")\n"
       "   2  jurisdiction: B, C, S or M                                     (required)\n"
       "   3  reserved, ignored\n"
       "   4  the service password                   [default_password of the settings]\n"
       "   5  silent: S or N                                                        [S]\n"
       "   6  input folder                                         [the current folder]\n"
       "   7  output folder                                        [the current folder]\n"
       "   8  print the receipt: S or N                                             [S]\n"
       "   9  let the user choose the printer: S or N                               [S]\n"
       "  10  preview (a PDF: open it in the viewer): S or N                        [S]\n"
       "  11  write the receipt as a PDF instead of printing: S or N                [N]\n"
       "  12  name of the PDF and of the print job                                [cot]\n"
       "\n"
       "Example: "},
      {"Spanish", spanish(),
       "posición en blanco toma el valor por omisión entre corchetes:\n"
       "   1  modo: 0 servicio de prueba, 1 servicio de producción                  [0]\n"
       "      (/?, /H o AYUDA: el aviso de uso, como en zorpcot \"/?,X\")\n"
       "   2  jurisdicción: B, C, S o M                                   (obligatoria)\n"
       "   3  reservada, se ignora\n"
       "   4  la clave del servicio              [default_password de la configuración]\n"
       "   5  silencioso: S o N                                                     [S]\n"
       "   6  carpeta de entrada                                    [la carpeta actual]\n"
       "   7  carpeta de salida                                     [la carpeta actual]\n"
       "   8  imprimir el comprobante: S o N                                        [S]\n"
       "   9  dejar que el usuario elija la impresora: S o N                        [S]\n"
       "  10  vista previa (un PDF: abrirlo en el visor): S o N                     [S]\n"
       "  11  escribir el comprobante como PDF en lugar de imprimirlo: S o N        [N]\n"
       "  12  nombre del PDF y del trabajo de impresión                           [cot]\n"
       "\n"
       "Ejemplo: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    const std::string help = help_text("/etc/zorpcot/zorpcot.conf", c.catalogue);
    // The whole help is printed on failure, because a mismatch may be a single blank.
    EXPECT_NE(help.find(c.positions), std::string::npos) << help;
  }
}

// The help's opening and closing texts come from the catalogue, the settings file named where
// the text places it; English is ASCII, so that every console shows it as written.
TEST(ConsoleRequest, HelpOpensAndClosesInItsLanguage) {
  struct Case {
    const char* language;
    MessageCatalogue catalogue;
    std::string opening;
    std::string closing;
  };
  // Both closings contain the very path handed to help_text below, so the two must be changed
  // together. The line breaks are compared as well.
  const Case cases[] = {
      {"English", MessageCatalogue(),
       "Usage: zorpcot \"<run argument>\"\n"
       "       zorpcot --reprint \"<run argument>\"\n"
       "       zorpcot --help | --version\n"
       "\n"
       "Obtains transport operation codes (COT) for the batch of shipments in the\n",
       "Settings file: the one named by ZORPCOT_CONFIG, else zorpcot.conf beside the\n"
       "program, else C:\\ProgramData\\zorpcot\\zorpcot.conf.\n"
       "Exit status: 0 (the result files tell the outcome), 1 after a fault; with\n"
       "ZORPCOT_EXIT_STATUS=outcome it tells the outcome. See the README and\n"
       "zorpcot(1).\n"},
      {"Spanish", spanish(),
       "Uso: zorpcot \"<argumento de corrida>\"\n"
       "     zorpcot --reprint \"<argumento de corrida>\"\n"
       "     zorpcot --help | --version\n"
       "\n"
       "Obtiene los códigos de operación de traslado (COT) del lote de remitos de la\n",
       "Archivo de configuración: el que nombra ZORPCOT_CONFIG, si no zorpcot.conf\n"
       "junto al programa, si no C:\\ProgramData\\zorpcot\\zorpcot.conf.\n"
       "Estado de salida: 0 (los archivos de resultados dicen el resultado), 1 tras una\n"
       "falla; con ZORPCOT_EXIT_STATUS=outcome dice el resultado. Véanse el README y\n"
       "zorpcot(1).\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    const std::string help = help_text("C:\\ProgramData\\zorpcot\\zorpcot.conf", c.catalogue);
    // Searching backwards from position 0 can match only at index 0, so this is a prefix test that
    // does not scan the rest.
    EXPECT_EQ(help.rfind(c.opening, 0), 0u) << help;
    // This must stop the test: with a help shorter than the closing, the unsigned subtraction
    // below would wrap and substr would throw.
    ASSERT_GE(help.size(), c.closing.size());
    EXPECT_EQ(help.substr(help.size() - c.closing.size()), c.closing) << help;
  }
  // Only the newline and blank to tilde pass, so a tab, a carriage return or a byte of a multibyte
  // character fails. The value is printed as a number because the character may not be printable.
  for (const char c : help_text("/etc/zorpcot/zorpcot.conf", MessageCatalogue())) {
    EXPECT_TRUE(c == '\n' || (c >= ' ' && c <= '~')) << int(c);
  }
}

// Every line of the help fits the console's 79 columns, counted in characters, in each language.
TEST(ConsoleRequest, HelpLinesFitTheConsole) {
  for (const MessageCatalogue& catalogue : {MessageCatalogue(), spanish()}) {
    std::istringstream help(help_text("/etc/zorpcot/zorpcot.conf", catalogue));
    for (std::string line; std::getline(help, line);) {
      std::size_t characters = 0;
      // UTF-8 continuation bytes have the form 10xxxxxx and are not counted. For "ó", bytes C3 B3,
      // C3 masks to C0 and adds one, B3 masks to 80 and adds none: one character.
      for (const char c : line) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      // getline has removed the newline, so the limit applies to the visible characters alone.
      EXPECT_LE(characters, 79u) << line;
    }
  }
}

}  // namespace
}  // namespace zorpcot
