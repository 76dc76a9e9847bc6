// The answer's interpretation and the recording of its outcome, answer by answer: the
// outcome's values, the result lines and the notices.
#include "cot/answer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "core/answer_outcome.h"
#include "cot/result_lines.h"
#include "support/fakes.h"
#include "support/stage_run.h"
#include "support/temp_dir.h"

namespace zorpcot {
namespace {

using test::ShownNotice;

const std::string kMissing = "<missing>";  // what slurp() gives for a file never written
// The title of the warnings and of the reprocess notices; AnswerRun puts it into the settings.
const std::string kVersion = "ZORPCOT 4.0 (prueba)";
const std::string kRequestFile = "/tmp/zorpcot-pedido/pedido42.txt";
// Takes the place of the service's message when an answer has neither a "cuitEmpresa" nor a
// "mensajeError" element, as with an HTML page or an empty text.
const std::string kUndefined = "ERROR INDEFINIDO, REVISE EL XML...";
// Built from kRequestFile at start-up, so it has to stay below it: strings in one source file are
// initialised from top to bottom.
const std::string kSent = "ARCHIVO ENVIADO: " + kRequestFile;
// For an answer that does have "cuitEmpresa" but no "remito" element, which is a batch without
// shipments and not an error answer.
const std::string kNoDetail = "No hay detalle de comprobantes autorizados o rechazados...";

const std::string kU1 = "091R000100736001";
const std::string kU2 = "091R000251236001";
const std::string kU3 = "091R000300412002";

// --- Answer texts ----------------------------------------------------------------------------

const std::string kBatch =
    "  <cuitEmpresa>20111111112</cuitEmpresa>\n"
    "  <numeroComprobante>987654321</numeroComprobante>\n"
    "  <codigoIntegridad>ZX4917QW</codigoIntegridad>\n";

// An answer: the batch values, then the "remito" elements inside a holding element.
std::string answer(const std::string& remito_elements, const std::string& batch = kBatch) {
  // Both arguments go into the text as they are, so a case can pass elements with other names,
  // nested ones or none. Replacing `batch` by something without a plain "cuitEmpresa" turns the
  // whole text into an error answer, whatever shipments follow.
  return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<respuestaCot>\n" + batch +
         "  <validacionesRemitos>\n" + remito_elements +
         "  </validacionesRemitos>\n</respuestaCot>\n";
}

// Names are matched by their beginning: "numeroUnicoRemito" is read as "numeroUnico" and
// "cotizacion" as "cot". A namespace prefix comes first in the name and so prevents the match,
// which is why "ns:remito" is no shipment.
std::string remito(const std::string& unique, const std::string& processed,
                   const std::string& rest = "") {
  return "    <remito>\n      <numeroUnico>" + unique + "</numeroUnico>\n      <procesado>" +
         processed + "</procesado>\n" + rest + "    </remito>\n";
}

std::string cot(const std::string& number) { return "      <cot>" + number + "</cot>\n"; }

// Codes and descriptions are paired by their position within the shipment, not by the "error"
// element that holds them. With the codes 5, 6 and 7 and the single description D-A inside the
// second error, D-A goes to code 5, while 6 and 7 get an empty description.
std::string error(const std::string& code, const std::string& description) {
  return "      <error>\n        <codigo>" + code + "</codigo>\n        <descripcion>" +
         description + "</descripcion>\n      </error>\n";
}

// --- Expected results ------------------------------------------------------------------------

ShownNotice warning(const std::string& text) { return {NoticeKind::warning, kVersion, text}; }
ShownNotice information(const std::string& text) {
  return {NoticeKind::information, kVersion, text};
}
// The debug notice and the one naming the request file have an empty title, unlike the other
// notices, so the title tells them apart in the comparisons.
ShownNotice untitled(const std::string& text) { return {NoticeKind::information, "", text}; }

// The file's bytes after the lines were appended; kMissing for no line at all.
std::string lines(const std::vector<std::string>& appended) {
  // Having nothing to append must leave the file uncreated, which is not the same as an empty
  // file.
  if (appended.empty()) return kMissing;
  std::string bytes;
  for (const std::string& line : appended) bytes += line + "\r\n";
  return bytes;
}

std::string accepted(const std::string& unique, const std::string& batch = "987654321,ZX4917QW") {
  // The four spaces pad the text to the 13 characters of "REPROCESO COT", so the commas of both
  // kinds of line fall in the same column.
  return "NUEVO COT    ," + unique + "," + batch;
}
std::string reprocessed(const std::string& unique) {
  return "REPROCESO COT," + unique + ",987654321,ZX4917QW";
}
// Used in two ways: as the text of the notice and, after a reprocessed shipment, as the outcome's
// last message.
std::string reprocess_notice(const std::string& unique) {
  return "REPROCESO COT: 987654321\r\nCOD. INTEGRIDAD:\r\nZX4917QW\r\nNRO. UNICO:;" + unique;
}

// One answer with all that is expected of it. The defaults describe a run that shows nothing,
// writes no file and reads the usual batch values, so a case names just what differs; error
// answers therefore have to clear cot_number and integrity. The cases use designated initialisers,
// which must follow the order of declaration, so moving a member breaks them.
struct AnswerCase {
  std::string label{};
  std::string answer{};
  bool silent = false;
  bool debug = false;
  // What record_outcome returns. In each case below it is true exactly when `granted` is not
  // empty, even if other shipments were rejected.
  bool result = false;
  std::vector<ShownNotice> notices{};
  std::string output = kMissing;
  std::string errors = kMissing;
  std::vector<std::string> granted{};  // unique number and marker per granted COT
  std::vector<std::string> cots{};
  std::string unique{};
  std::string cot_number = "987654321";
  std::string integrity = "ZX4917QW";
  // The last rejection, reprocess or missing-detail text, which the debug notice repeats. An
  // accepted shipment does not change it, and error answers leave it empty here.
  std::string message{};
};

// One shipment of each kind. The first is accepted; the second is rejected with two errors and so
// gives two error lines; the third says NO as well, but its code 17 means a reprocess, so it goes
// to the output file and counts as granted.
const std::string kWorkedExample =
    answer(remito(kU1, "SI", cot("2024123456789012")) +
           remito(kU2, "NO", error("5", "TEXTO A") + error("12", "TEXTO B")) +
           remito(kU3, "NO", error("17", "TEXTO C") + cot("2024123456789003")));

// Cut inside the second shipment's "cot" text.
const std::string kWhole =
    answer(remito(kU1, "SI", cot("C1")) + remito(kU2, "SI", cot("2024123456789003")));
// Adding 4 keeps "2024" of the second number and drops the rest, closing tags included. By then
// the second shipment has its unique number and SI, yet it must not count as accepted because its
// element never ends.
const std::string kTruncated = kWhole.substr(0, kWhole.find("2024123456789003") + 4);

// Not well-formed XML: "meta" and "br" stay open, one & stands alone and &nbsp; is not an entity
// XML defines. Reading has to get through it and end as an error answer.
const std::string kHtmlPage =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>502 Bad Gateway</title>"
    "</head><body><h1>Bad Gateway</h1><p>AT&T &nbsp; proxy</p><br></body></html>\n";

// Silent mode hides the titled notices but changes nothing in the files; the untitled ones still
// appear. NO is matched exactly, so "no", "N" and an empty value count as accepted, and NO without
// a code gives neither a line nor a grant. Codes are compared as numbers: "017" and "17.0" are 17,
// while "X" is an ordinary rejection. Each code 17 grants once, so two of them in a shipment list
// its COT twice, or an empty one if it has none.
const std::vector<AnswerCase> kCases = {
    {.label = "worked example",
     .answer = kWorkedExample,
     .result = true,
     .notices = {warning("ERROR CODIGO: 5;TEXTO A;" + kU2),
                 warning("ERROR CODIGO: 12;TEXTO B;" + kU2), information(reprocess_notice(kU3))},
     .output = lines({"NUEVO COT    ,091R000100736001,987654321,ZX4917QW",
                      "REPROCESO COT,091R000300412002,987654321,ZX4917QW"}),
     .errors = lines(
         {"ERROR CODIGO: 5;TEXTO A;091R000251236001", "ERROR CODIGO: 12;TEXTO B;091R000251236001"}),
     .granted = {"091R000100736001  ", "091R000300412002 R"},
     .cots = {"2024123456789012", "2024123456789003"},
     .unique = kU3,
     .message = reprocess_notice(kU3)},
    {.label = "worked example in silent mode",
     .answer = kWorkedExample,
     .silent = true,
     .result = true,
     .output = lines({accepted(kU1), reprocessed(kU3)}),
     .errors = lines({"ERROR CODIGO: 5;TEXTO A;" + kU2, "ERROR CODIGO: 12;TEXTO B;" + kU2}),
     .granted = {kU1 + "  ", kU3 + " R"},
     .cots = {"2024123456789012", "2024123456789003"},
     .unique = kU3,
     .message = reprocess_notice(kU3)},
    {.label = "all accepted, debug notice empty",
     .answer = answer(remito(kU1, "SI", cot("C1")) + remito(kU2, "SI", cot("C2"))),
     .debug = true,
     .result = true,
     .notices = {untitled("")},
     .output = lines({accepted(kU1), accepted(kU2)}),
     .granted = {kU1 + "  ", kU2 + "  "},
     .cots = {"C1", "C2"},
     .unique = kU2},
    {.label = "all rejected",
     .answer = answer(remito(kU1, "NO", error("5", "A")) + remito(kU2, "NO", error("6", "B")) +
                      remito(kU3, "NO", error("7", "C"))),
     .notices = {warning("ERROR CODIGO: 5;A;" + kU1), warning("ERROR CODIGO: 6;B;" + kU2),
                 warning("ERROR CODIGO: 7;C;" + kU3)},
     .errors = lines(
         {"ERROR CODIGO: 5;A;" + kU1, "ERROR CODIGO: 6;B;" + kU2, "ERROR CODIGO: 7;C;" + kU3}),
     .unique = kU3,
     .message = "ERROR CODIGO: 7;C;" + kU3},
    {.label = "rejected then accepted, debug notice repeats the rejection",
     .answer = answer(remito(kU1, "NO", error("5", "A")) + remito(kU2, "SI", cot("C2"))),
     .debug = true,
     .result = true,
     .notices = {warning("ERROR CODIGO: 5;A;" + kU1), untitled("ERROR CODIGO: 5;A;" + kU1)},
     .output = lines({accepted(kU2)}),
     .errors = lines({"ERROR CODIGO: 5;A;" + kU1}),
     .granted = {kU2 + "  "},
     .cots = {"C2"},
     .unique = kU2,
     .message = "ERROR CODIGO: 5;A;" + kU1},
    {.label = "code 17 twice in one remito",
     .answer = answer(remito(kU1, "NO", error("17", "A") + error("17", "B") + cot("C1"))),
     .result = true,
     .notices = {information(reprocess_notice(kU1)), information(reprocess_notice(kU1))},
     .output = lines({reprocessed(kU1), reprocessed(kU1)}),
     .granted = {kU1 + " R", kU1 + " R"},
     .cots = {"C1", "C1"},
     .unique = kU1,
     .message = reprocess_notice(kU1)},
    {.label = "017 and 17.0 read as 17, a code that is no number is a rejection",
     .answer = answer(remito(kU1, "NO", error("017", "A") + error("17.0", "B") + error("X", "C"))),
     .result = true,
     .notices = {information(reprocess_notice(kU1)), information(reprocess_notice(kU1)),
                 warning("ERROR CODIGO: X;C;" + kU1)},
     .output = lines({reprocessed(kU1), reprocessed(kU1)}),
     .errors = lines({"ERROR CODIGO: X;C;" + kU1}),
     .granted = {kU1 + " R", kU1 + " R"},
     .cots = {"", ""},
     .unique = kU1,
     .message = "ERROR CODIGO: X;C;" + kU1},
    {.label = "processed no and N count as accepted",
     .answer = answer(remito(kU1, "no", error("5", "A")) + remito(kU2, "N", error("5", "A"))),
     .result = true,
     .output = lines({accepted(kU1), accepted(kU2)}),
     .granted = {kU1 + "  ", kU2 + "  "},
     .cots = {"", ""},
     .unique = kU2},
    {.label = "NO without a code gives nothing",
     .answer = answer(remito(kU1, "NO", cot("C1"))),
     .debug = true,
     .notices = {untitled("")},
     .unique = kU1},
    {.label = "names are compared as prefixes",
     .answer = answer(remito(kU1, "SI", "      <cotizacion>C9</cotizacion>\n") +
                      "    <remito><numeroUnicoRemito>" + kU2 +
                      "</numeroUnicoRemito><procesadoFlag>NO</procesadoFlag>"
                      "<codigoX>9</codigoX><descripcionLarga>D9</descripcionLarga></remito>\n"),
     .result = true,
     .notices = {warning("ERROR CODIGO: 9;D9;" + kU2)},
     .output = lines({accepted(kU1)}),
     .errors = lines({"ERROR CODIGO: 9;D9;" + kU2}),
     .granted = {kU1 + "  "},
     .cots = {"C9"},
     .unique = kU2,
     .message = "ERROR CODIGO: 9;D9;" + kU2},
    {.label = "codes and descriptions pair by position",
     .answer = answer(remito(kU1, "NO",
                             "      <error><codigo>5</codigo></error>\n" + error("6", "D-A") +
                                 "      <codigo>7</codigo>\n")),
     .notices = {warning("ERROR CODIGO: 5;D-A;" + kU1), warning("ERROR CODIGO: 6;;" + kU1),
                 warning("ERROR CODIGO: 7;;" + kU1)},
     .errors = lines(
         {"ERROR CODIGO: 5;D-A;" + kU1, "ERROR CODIGO: 6;;" + kU1, "ERROR CODIGO: 7;;" + kU1}),
     .unique = kU1,
     .message = "ERROR CODIGO: 7;;" + kU1},
    {.label = "references: the named ones decoded, numeric ones kept",
     .answer = answer(remito(kU1, "NO", error("3", "CUIT &amp; DOMICILIO &#209; &lt;X&gt;"))),
     .notices = {warning("ERROR CODIGO: 3;CUIT & DOMICILIO &#209; <X>;" + kU1)},
     .errors = lines({"ERROR CODIGO: 3;CUIT & DOMICILIO &#209; <X>;" + kU1}),
     .unique = kU1,
     .message = "ERROR CODIGO: 3;CUIT & DOMICILIO &#209; <X>;" + kU1},
    {.label = "texts over several indented lines: bytes unchanged, inner line ends as ?",
     .answer =
         answer(remito(kU1, "NO", error("4", "\n          DIRECCI\xD3N\r\n          MAL\n  "))),
     .notices = {warning("ERROR CODIGO: 4;DIRECCI\xD3N??          MAL;" + kU1)},
     .errors = lines({"ERROR CODIGO: 4;DIRECCI\xD3N??          MAL;" + kU1}),
     .unique = kU1,
     .message = "ERROR CODIGO: 4;DIRECCI\xD3N??          MAL;" + kU1},
    {.label = "a nested remito is read inside the outer one and again on its own",
     .answer = answer("    <remito><numeroUnico>" + kU1 +
                      "</numeroUnico><procesado>SI</procesado><cot>C1</cot>\n" +
                      remito(kU2, "", cot("C2")) + "    </remito>\n"),
     .result = true,
     .output = lines({accepted(kU2), accepted(kU2)}),
     .granted = {kU2 + "  ", kU2 + "  "},
     .cots = {"C2", "C2"},
     .unique = kU2},
    {.label = "a remito without numeroUnico has an empty unique number",
     .answer = answer("    <remito><procesado>NO</procesado>" + error("5", "A") + "</remito>\n"),
     .notices = {warning("ERROR CODIGO: 5;A;")},
     .errors = lines({"ERROR CODIGO: 5;A;"}),
     .message = "ERROR CODIGO: 5;A;"},
    {.label = "missing batch values leave their fields empty",
     .answer = answer(remito(kU1, "SI", cot("C1")),
                      "<cuitEmpresa/><codigoIntegridad>ZX4917QW</codigoIntegridad>"),
     .result = true,
     .output = lines({accepted(kU1, ",ZX4917QW")}),
     .granted = {kU1 + "  "},
     .cots = {"C1"},
     .unique = kU1,
     .cot_number = ""},
    {.label = "no remito",
     .answer = answer(""),
     .debug = true,
     .notices = {warning(kNoDetail), untitled(kNoDetail)},
     .errors = lines({kNoDetail}),
     .message = kNoDetail},
    {.label = "namespace prefixes are part of the name",
     .answer = answer("<ns:remito><numeroUnico>1</numeroUnico></ns:remito>"),
     .notices = {warning(kNoDetail)},
     .errors = lines({kNoDetail}),
     .message = kNoDetail},
    {.label = "a truncated answer is used as far as it goes, the cut remito is not accepted",
     .answer = kTruncated,
     .result = true,
     .notices = {warning("REMITO INCOMPLETO EN LA RESPUESTA;" + kU2)},
     .output = lines({accepted(kU1)}),
     .errors = lines({"REMITO INCOMPLETO EN LA RESPUESTA;" + kU2}),
     .granted = {kU1 + "  "},
     .cots = {"C1"},
     .unique = kU2,
     .message = "REMITO INCOMPLETO EN LA RESPUESTA;" + kU2},
    // --- the error answer: no "cuitEmpresa" ---
    {.label = "error answer with the service's message",
     .answer = "<?xml version=\"1.0\"?><respuestaError><mensajeError>CUIT NO AUTORIZADO"
               "</mensajeError></respuestaError>",
     .debug = true,
     .notices = {warning("CUIT NO AUTORIZADO"), untitled(kSent)},
     .errors = lines({"CUIT NO AUTORIZADO", kSent}),
     .cot_number = "",
     .integrity = ""},
    {.label = "error answer in silent mode shows only the request file",
     .answer = "<respuestaError><mensajeError>CUIT NO AUTORIZADO</mensajeError></respuestaError>",
     .silent = true,
     .notices = {untitled(kSent)},
     .errors = lines({"CUIT NO AUTORIZADO", kSent}),
     .cot_number = "",
     .integrity = ""},
    {.label = "prefixed cuitEmpresa is an error answer",
     .answer = answer(remito(kU1, "SI"), "<ns:cuitEmpresa>20111111112</ns:cuitEmpresa>"),
     .notices = {warning(kUndefined), untitled(kSent)},
     .errors = lines({kUndefined, kSent}),
     .cot_number = "",
     .integrity = ""},
    {.label = "an HTML error page",
     .answer = kHtmlPage,
     .notices = {warning(kUndefined), untitled(kSent)},
     .errors = lines({kUndefined, kSent}),
     .cot_number = "",
     .integrity = ""},
    {.label = "an empty answer",
     .answer = "",
     .silent = true,
     .debug = true,
     .notices = {untitled(kSent)},
     .errors = lines({kUndefined, kSent}),
     .cot_number = "",
     .integrity = ""},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AnswerCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.label; }

// The label with every character that is not a letter or digit turned into "_".
std::string test_name(std::string label) {
  // Labels must still differ after this replacement, since GoogleTest refuses two parameters of
  // the same name; a difference in punctuation alone is not enough.
  for (char& c : label) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // have.
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) c = '_';
  }
  return label;
}

// One interpretation and its recording over fakes, with the result files in a private folder.
struct AnswerRun : test::StageRun {
  explicit AnswerRun(const AnswerCase& c) {
    settings.silent = c.silent;
    settings.debug = c.debug;
    settings.version_title = kVersion;
    // Both files lie in this run's own directory, so lines of another case cannot get in, and a
    // file that was never written reads as kMissing.
    settings.output_file = dir.file("zorpcot.csv");
    settings.error_file = dir.file("zorpcoterro.txt");
  }
  // Records the outcome of the answer; the result of the recording.
  bool record(const AnswerOutcome& outcome) {
    return record_outcome(outcome, kRequestFile, report);
  }
};

// The granted COTs as the receipt lists them: unique number with its marker, and the COT.
std::vector<std::string> marked(const std::vector<GrantedCot>& granted) {
  std::vector<std::string> lines;
  // Two spaces stand where a reprocessed COT has " R", so the entries keep one width for unique
  // numbers of equal length.
  for (const GrantedCot& g : granted)
    lines.push_back(g.unique_number + (g.reprocessed ? " R" : "  "));
  return lines;
}

// Keeps the order of marked(), with an entry for an empty COT too, so equal indexes in both lists
// mean the same grant.
std::vector<std::string> cots(const std::vector<GrantedCot>& granted) {
  std::vector<std::string> numbers;
  for (const GrantedCot& g : granted) numbers.push_back(g.cot);
  return numbers;
}

// The unique number of the outcome's last shipment; "" when it gives none.
std::string last_unique_number(const AnswerOutcome& outcome) {
  const std::size_t count = outcome.shipment_count();
  // The test for 0 comes first because count - 1 would wrap around to the largest std::size_t.
  return count == 0 ? "" : std::string(outcome.shipment(count - 1).unique_number);
}

// Derived from the expected error lines, as an error answer is the one kind that ends them by
// naming the request file. A new error case is thus recognised without a flag of its own.
bool is_error_answer(const AnswerCase& c) { return c.errors.ends_with(kSent + "\r\n"); }

class AnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerTest, GivesTheResultsNoticesAndLines) {
  const AnswerCase& c = GetParam();
  AnswerRun run(c);
  const AnswerOutcome outcome = interpret_answer(c.answer);
  // Recording comes before the next three checks because it shows the notices and appends the
  // lines they look at. The later checks read the outcome alone.
  EXPECT_EQ(run.record(outcome), c.result);
  EXPECT_EQ(run.fake.notices.shown, c.notices);
  EXPECT_EQ(test::slurp(run.settings.output_file), c.output);
  EXPECT_EQ(test::slurp(run.settings.error_file), c.errors);
  EXPECT_EQ(marked(granted_cots(outcome)), c.granted);
  EXPECT_EQ(cots(granted_cots(outcome)), c.cots);
  EXPECT_EQ(last_unique_number(outcome), c.unique);
  EXPECT_EQ(outcome.cot_number, c.cot_number);
  EXPECT_EQ(outcome.integrity_code, c.integrity);
  // An error answer has a service_error even when the service gave no message, as with the HTML
  // page and the empty text.
  EXPECT_EQ(outcome.service_error.has_value(), is_error_answer(c));
}

// Silent and in debug mode, a run shows the debug notice repeating the last message, and an
// error answer shows only the request file, which has no debug notice.
TEST_P(AnswerTest, SilentDebugRunShowsOnlyTheLastMessage) {
  // A copy, because the parameter is const and shared with the other test. The modes are set
  // before AnswerRun is built, as its constructor is what carries them into the settings.
  AnswerCase c = GetParam();
  c.silent = true;
  c.debug = true;
  AnswerRun run(c);
  run.record(interpret_answer(c.answer));
  // Exactly one notice is expected whatever the answer. It is empty when no shipment left a
  // message, for example when all were accepted.
  EXPECT_EQ(run.fake.notices.shown,
            std::vector<ShownNotice>{is_error_answer(c) ? untitled(kSent) : untitled(c.message)});
}

TEST(AnswerOutcome, WorkedExampleReadsEveryShipment) {
  const AnswerOutcome outcome = interpret_answer(kWorkedExample);
  EXPECT_EQ(outcome.service_error, std::nullopt);
  EXPECT_EQ(outcome.cot_number, "987654321");
  EXPECT_EQ(outcome.integrity_code, "ZX4917QW");
  // The last value marks a code that means a reprocess: false for 5 and 12, true for 17.
  const std::vector<ShipmentError> rejected = {{"5", "TEXTO A", false}, {"12", "TEXTO B", false}};
  const std::vector<ShipmentError> reprocessed = {{"17", "TEXTO C", true}};
  // The third shipment is not accepted although it has a COT; its grant comes from the error
  // marked as a reprocess. The second value alone therefore does not tell whether a COT was
  // granted.
  const std::vector<ShipmentOutcome> expected = {
      {kU1, true, "2024123456789012", {}},
      {kU2, false, "", rejected},
      {kU3, false, "2024123456789003", reprocessed},
  };
  // Stops here on a wrong count, so the loop does not ask for a shipment that is not there.
  ASSERT_EQ(outcome.shipment_count(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(outcome.shipment(i), expected[i]);
}

// Deeply nested "remito" elements: each one is handled once with what lies below it, the
// innermost values overwriting the outer ones, and reading stays linear in the answer's size.
TEST(NestedRemitos, EachTakesTheLastValuesBelowIt) {
  // Deep enough that one recursive call per level could exhaust the stack, and that rereading what
  // lies below each element would mean about 50000 * 50000 / 2 = 1.25 billion visits. No time is
  // checked, so a slow reading shows just as a slow test.
  constexpr int kDepth = 50000;
  std::string nested;
  for (int level = 0; level < kDepth; ++level) {
    nested += "<remito><numeroUnico>U" + std::to_string(level) + "</numeroUnico>";
  }
  // Given once, in the innermost element; the outer ones are accepted through this value below
  // them.
  nested += "<procesado>SI</procesado>";
  // Closes from the inside out. With a depth of 2 the text reads U0, U1, SI, C1, C0: both
  // shipments end up with U1, but the inner one has C1 and the outer one C0.
  for (int level = kDepth - 1; level >= 0; --level) {
    nested += "<cot>C" + std::to_string(level) + "</cot></remito>";  // after the nested ones
  }
  AnswerCase c;
  c.answer = answer(nested);
  c.silent = true;
  AnswerRun run(c);

  const AnswerOutcome outcome = interpret_answer(c.answer);
  EXPECT_TRUE(run.record(outcome));
  const std::vector<GrantedCot> granted = granted_cots(outcome);
  // One grant for each element, the outermost first, so the index equals the nesting level in the
  // loop below.
  ASSERT_EQ(granted.size(), static_cast<std::size_t>(kDepth));
  // The last unique number below every "remito" is the innermost one; the last "cot" below
  // each is its own, which follows the nested ones.
  for (const int level : {0, 1, kDepth / 2, kDepth - 1}) {
    EXPECT_EQ(granted[level].unique_number, "U" + std::to_string(kDepth - 1));
    EXPECT_FALSE(granted[level].reprocessed);
    EXPECT_EQ(granted[level].cot, "C" + std::to_string(level));
  }
}

// Runs each case through both TEST_P bodies. The label becomes the last part of the test's name,
// such as "worked_example", so a single case can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Answers, AnswerTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return test_name(info.param.label); });

}  // namespace
}  // namespace zorpcot
