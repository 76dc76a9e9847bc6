// Input the built zorpcot must refuse before it writes or sends anything: rows longer than the
// reader's window, lines not ended by CR LF and amounts that are not numbers. What it accepts goes
// out as it should.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <span>
#include <string>
#include <vector>

#include "support/binary_run.h"
#include "support/cot_sandbox.h"
#include "support/installation_file.h"
#include "support/process.h"
#include "support/shipment_lines.h"
#include "support/temp_dir.h"

namespace zorpcot {
namespace {

using test::slurp;

const std::string kPassword = "input-refusal 8";

// A run of the given input files against the sandbox, in a folder of its own.
struct InputRun : test::BinaryRun {
  InputRun() : sandbox(dir.mkdir("sandbox"), {}, kPassword) {
    test::InstallationValues installation;
    installation.test_host = sandbox.host();
    install(installation);
  }

  // receipt: the run argument's positions 8 to 12.
  test::ProcessResult zorpcot(const std::string& headers, const std::string& items,
                              const std::string& receipt = "N") {
    dir.write("in/zorpcotcabe.csv", headers);
    dir.write("in/zorpcotarti.csv", items);
    return run({"0,B,," + kPassword + ",N," + in + "," + out + "," + receipt});
  }

  bool sent() const { return sandbox.log().find("POST") != std::string::npos; }

  // The run refused its input before writing or sending anything, with a warning and an
  // error-file line that are the refusal ({in} standing for the input folder).
  void expect_refused(const std::string& refusal_text) const {
    const std::string refusal = std::regex_replace(refusal_text, std::regex("\\{in\\}"), in);
    EXPECT_FALSE(sent()) << sandbox.log();
    EXPECT_FALSE(test::exists(out + "cotpedido.txt"));
    EXPECT_EQ(slurp(out + "zorpcoterro.txt"), refusal + "\r\n");
    EXPECT_EQ(test::read_notice_log(notices),
              (std::vector<test::LoggedNotice>{{"warning", "ZORPCOT 4.0", refusal}}));
  }

  test::CotSandbox sandbox;
};

// Input files and what the run makes of them.
struct InputCase {
  const char* name;
  std::string headers;
  std::string items;
  std::string refusal;  // "" when the batch goes ahead; {in} is the input folder
};

// Runs each case in a folder of its own: refused as the case says, or sent and then checked by
// accepted.
void run_cases(std::span<const InputCase> cases,
               const std::function<void(const InputRun&)>& accepted) {
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.name);
    InputRun run;
    const test::ProcessResult result = run.zorpcot(c.headers, c.items);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    if (c.refusal.empty()) {
      accepted(run);
    } else {
      run.expect_refused(c.refusal);
    }
  }
}

// The header line with the amount (field 46) replaced.
std::string with_amount(std::string line, const std::string& amount) {
  return line.replace(line.find(",1500.50,"), 9, "," + amount + ",");
}

// The row (with its CR LF) with enough commas before the CR LF to make its text length
// characters long.
std::string padded_to(std::string row, std::size_t length) {
  row.erase(row.size() - 2);
  return row + std::string(length - row.size(), ',') + "\r\n";
}

// The generated document numbers of the unique numbers, which differ from run to run.
std::string without_document_numbers(const std::string& text) {
  return std::regex_replace(text, std::regex("(1A00[0-9]0001)[0-9]{8}"), "$1<DOC>");
}

// A row longer than the reader's window would be cut into pieces that pass for rows of their
// own while the last real rows fall off: it is refused, naming the file and the line.
TEST(InputRefusal, RowsLongerThanTheWindowAreRefused) {
  const test::ShipmentFiles files = test::shipment_files("1A", 3);
  const std::string header_2 = test::header_line("1A002", "K002");
  const std::string headers_with_long_row_2 = test::header_line("1A001", "K001") +
                                              padded_to(header_2, 9000) +
                                              test::header_line("1A003", "K003");
  const std::string items_with_long_row_1 =
      padded_to(files.items.substr(0, files.items.find("\r\n") + 2), 5000) +
      files.items.substr(files.items.find("\r\n") + 2);
  const InputCase cases[] = {
      {"header row", headers_with_long_row_2, files.items,
       "LINEA 2 DE {in}zorpcotcabe.csv: MAS DE 4094 CARACTERES"},
      {"item row", files.headers, items_with_long_row_1,
       "LINEA 1 DE {in}zorpcotarti.csv: MAS DE 4094 CARACTERES"},
      {"4094 characters fit", test::header_line("1A001", "K001") + padded_to(header_2, 4094),
       files.items, ""},
      {"4095 characters do not", test::header_line("1A001", "K001") + padded_to(header_2, 4095),
       files.items, "LINEA 2 DE {in}zorpcotcabe.csv: MAS DE 4094 CARACTERES"},
  };
  run_cases(cases, [](const InputRun& run) {
    EXPECT_TRUE(run.sent());
    const std::regex accepted(
        "NUEVO COT    ,1A0010001[0-9]{8},100000001,[0-9A-Z]{8}\r\n"
        "NUEVO COT    ,1A0020001[0-9]{8},100000001,[0-9A-Z]{8}\r\n");
    EXPECT_TRUE(std::regex_match(slurp(run.out + "zorpcot.csv"), accepted))
        << slurp(run.out + "zorpcot.csv");
  });
}

// The lines separated by sep in place of CR LF, the last one ended by last.
std::string with_line_ends(const std::string& lines, const std::string& sep,
                           const std::string& last) {
  std::string text = std::regex_replace(lines, std::regex("\r\n"), sep);
  return text.substr(0, text.size() - sep.size()) + last;
}

// The number of lines of the text that begin with the prefix.
std::size_t lines_starting(const std::string& text, const std::string& prefix) {
  std::size_t count = text.starts_with(prefix) ? 1 : 0;
  for (std::size_t at = text.find("\r\n" + prefix); at != std::string::npos;
       at = text.find("\r\n" + prefix, at + 2)) {
    ++count;
  }
  return count;
}

// Every row is ended by CR LF and holds no line break of its own: otherwise rows would be lost
// (text after the last CR LF), merged (LF line ends) or split in the request file (a quoted
// line break). Such files are refused naming the file and the line; a byte-order mark before
// the first field and an end-of-file byte after the last CR LF are not part of the rows.
TEST(InputRefusal, LineEndsAsCallingSystemsWriteThem) {
  const test::ShipmentFiles files = test::shipment_files("1A", 3);
  const std::string quoted_line_break =
      test::header_line("1A001", "K001") +
      std::regex_replace(test::header_line("1A002", "K002"), std::regex(",CALLE 1,"),
                         ",\"CALLE 1\r\nPISO 2\",") +
      test::header_line("1A003", "K003");
  const InputCase cases[] = {
      {"last line without CR LF", with_line_ends(files.headers, "\r\n", ""), files.items,
       "LINEA 3 DE {in}zorpcotcabe.csv: SIN FIN DE LINEA CR LF"},
      {"LF line ends", files.headers, with_line_ends(files.items, "\n", "\n"),
       "LINEA 1 DE {in}zorpcotarti.csv: SIN FIN DE LINEA CR LF"},
      {"LF line ends, one final CR LF", files.headers, with_line_ends(files.items, "\n", "\r\n"),
       "LINEA 1 DE {in}zorpcotarti.csv: SALTO DE LINEA DENTRO DE LA LINEA"},
      {"mixed line ends",
       test::header_line("1A001", "K001") +
           with_line_ends(test::header_line("1A002", "K002") + test::header_line("1A003", "K003"),
                          "\n", "\r\n"),
       files.items, "LINEA 2 DE {in}zorpcotcabe.csv: SALTO DE LINEA DENTRO DE LA LINEA"},
      {"quoted field spanning a line end", quoted_line_break, files.items,
       "LINEA 2 DE {in}zorpcotcabe.csv: SALTO DE LINEA DENTRO DE LA LINEA"},
      {"byte-order mark before the first item key", files.headers, "\xEF\xBB\xBF" + files.items,
       ""},
      {"end-of-file byte after the last CR LF", files.headers + "\x1A", files.items + "\x1A", ""},
  };
  run_cases(cases, [](const InputRun& run) {
    EXPECT_EQ(lines_starting(slurp(run.out + "zorpcot.csv"), "NUEVO COT    ,1A00"), 3u);
    const std::string copy = slurp(run.out + "cotpedido.txt");
    for (const char* item : {"03|P001|", "03|P002|", "03|P003|"}) {
      EXPECT_EQ(lines_starting(copy, item), 1u) << item << "\n" << copy;
    }
  });
}

// Windows-1252 text (Latin-1 letters and the euro sign) written in UTF-8.
std::string utf8_of(const std::string& windows_1252) {
  std::string text;
  for (const char c : windows_1252) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0x80) {
      text += "\xE2\x82\xAC";
    } else if (byte >= 0xA0) {
      text += static_cast<char>(0xC0 | byte >> 6);
      text += static_cast<char>(0x80 | (byte & 0x3F));
    } else {
      text += c;
    }
  }
  return text;
}

// The text with its numbers and words of eight capitals or digits (dates, generated document
// numbers, COTs, integrity codes) masked.
std::string without_numbers(const std::string& text) {
  return std::regex_replace(std::regex_replace(text, std::regex("\\b[0-9A-Z]{8}\\b"), "<W>"),
                            std::regex("[0-9]+"), "<N>");
}

// The page of the PDF receipt as text.
std::string receipt_text(const InputRun& run) {
  const std::string pdf = run.system.local_path(run.out + "cot.pdf");
  return test::run_process("/usr/bin/pdftotext", {"-layout", pdf, "-"}, run.dir.path(),
                           {{"PATH", "/usr/bin:/bin"}})
      .out;
}

// Files written in UTF-8, as Linux tools and spreadsheet exports write them, go out as the same
// text written in Windows-1252 would; a character that Windows-1252 cannot hold is refused.
TEST(InputRefusal, Utf8FilesGoOutAsWindows1252) {
  // Accented names in the recipient (field 12), the item key (field 50) and the description.
  // Unique numbers of 16 characters, which the receipt pairs with their recipients.
  const std::string name =
      "CA\xD1"
      "ADA G\xD3MEZ";
  const std::string headers = test::header_line("1A01", name) + test::header_line("1A02", "K2");
  const std::string items = name +
                            "-1,P001,1,12.50,KG,AZ\xDA"
                            "CAR \x80,kg,1\r\nK2,P002,1,3,KG,T\xC9,kg,1\r\n";
  const std::string receipt =
      std::string("S,N,N,S,out") + test::SystemUnderTest::chosen().separator() + "cot";
  struct Run {
    const char* name;
    std::string headers, items;
  };
  const Run runs[] = {
      {"Windows-1252", headers, items},
      {"UTF-8", utf8_of(headers), utf8_of(items)},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + utf8_of(headers),
       "\xEF\xBB\xBF" + utf8_of(items)},
  };
  std::string first_copy, first_receipt;
  for (const Run& r : runs) {
    SCOPED_TRACE(r.name);
    InputRun run;
    std::filesystem::copy_file(ZORPCOT_SOURCE_DIR "/examples/COTARBA.JPG",
                               run.dir.file("COTARBA.JPG"));
    const test::ProcessResult result = run.zorpcot(r.headers, r.items, receipt);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    const std::string copy = slurp(run.out + "cotpedido.txt");
    EXPECT_NE(copy.find("|DESTINATARIO " + name + "|CALLE 1|"), std::string::npos) << copy;
    EXPECT_NE(copy.find("\r\n03|P001|1|1250|KG|AZ\xDA"
                        "CAR \x80|kg|1250\r\n"),
              std::string::npos)
        << copy;
    const std::string page = receipt_text(run);
    EXPECT_NE(page.find("DESTINATARIO CA\u00D1ADA G\u00D3MEZ"), std::string::npos) << page;
    if (first_copy.empty()) {
      first_copy = without_numbers(copy);
      first_receipt = without_numbers(page);
      continue;
    }
    EXPECT_EQ(without_numbers(copy), first_copy);
    EXPECT_EQ(without_numbers(page), first_receipt);
  }

  InputRun run;
  const test::ProcessResult result =
      run.zorpcot(utf8_of(headers), utf8_of(items) + "K2,P003,1,1,KG,\xE2\x86\x92,kg,1\r\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  run.expect_refused("LINEA 3 DE {in}zorpcotarti.csv: CARACTER SIN EQUIVALENTE EN WINDOWS-1252");
}

// The settings file as installers write it: the CUIT with its usual hyphens is the CUIT; a
// missing CUIT is named as missing; a host copied as a URL, or with a port no connection can
// use, is refused before anything is sent.
TEST(InputRefusal, SettingsAsInstallersWriteThem) {
  const test::ShipmentFiles files = test::shipment_files("1A", 1);
  struct Case {
    const char* name;
    std::string company_cuit;  // "" leaves the line out
    std::string host_scheme;   // written before the sandbox's host:port
    std::string host_tail;     // written after it
    std::string refusal;       // the line after "CONFIGURACION INVALIDA EN <file>"; "" when sent
  };
  const Case cases[] = {
      {"hyphenated CUIT", "20-11111111-2", "", "", ""},
      {"missing CUIT", "", "", "", "FALTA company_cuit"},
      {"host written as a URL", "20111111112", "http://", "",
       "test_host DEBE SER host O host:puerto, SIN ESQUEMA NI RUTA: http://{host}"},
      {"port of six digits", "20111111112", "", "0",
       "test_host DEBE SER host O host:puerto, CON puerto DE 1 A 65535: {host}0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputRun run;
    test::InstallationValues installation;
    installation.company_cuit = c.company_cuit;
    installation.test_host = c.host_scheme + run.sandbox.host() + c.host_tail;
    run.install(installation);
    if (c.company_cuit.empty()) {
      const std::string written = slurp(run.dir.file("zorpcot.conf"));
      run.dir.write("zorpcot.conf",
                    std::regex_replace(written, std::regex("company_cuit = \n"), ""));
    }
    const test::ProcessResult result = run.zorpcot(files.headers, files.items);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    if (c.refusal.empty()) {
      EXPECT_TRUE(run.sent());
      EXPECT_TRUE(slurp(run.out + "cotpedido.txt").starts_with("01|20111111112\r\n"))
          << slurp(run.out + "cotpedido.txt");
      continue;
    }
    const std::string conf = run.system.program_path(run.dir.file("zorpcot.conf"));
    const std::string what =
        std::regex_replace(c.refusal, std::regex("\\{host\\}"), run.sandbox.host());
    EXPECT_FALSE(run.sent());
    EXPECT_EQ(slurp(run.out + "zorpcoterro.txt"),
              "CONFIGURACION INVALIDA EN " + conf + ": " + what + "\r\n");
    EXPECT_EQ(
        test::read_notice_log(run.notices),
        (std::vector<test::LoggedNotice>{
            {"warning", "ZORPCOT 4.0", "CONFIGURACION INVALIDA EN " + conf + "\r\n" + what}}));
  }
}

// Amounts (header field 46, item field 4) are blank or a number: an optional sign, digits with
// at most one decimal point, blanks around. Anything else is refused before anything is
// written or sent, naming the field, the value and the line.
TEST(InputRefusal, AmountsMustBeNumbers) {
  struct Amount {
    std::string text;
    std::string hundredths;  // "" when refused
  };
  const std::vector<Amount> amounts = {
      {"1234.56ABC", ""}, {"1.234.56", ""}, {"1 000", ""}, {"12abc", ""},
      {"1e5", ""},        {"5-", ""},       {"-", ""},     {".", ""},
      {"abc", ""},        {"", "0"},        {" \t", "0"},  {" 12.5\t", "1250"},
      {"+3", "300"},      {"-0.5", "-50"},  {".5", "50"},  {"5.", "500"},
  };
  for (const bool refused : {true, false}) {
    SCOPED_TRACE(refused ? "refused" : "accepted");
    std::string headers;
    std::string items;
    std::string expected;  // error lines, or the amount fields of the request records
    int line = 0;
    for (const Amount& amount : amounts) {
      if (amount.hundredths.empty() != refused) continue;
      const std::string place = std::to_string(++line);
      const std::string key = "K00" + place;
      headers += with_amount(test::header_line("1A00" + place, key), amount.text);
      items += key + ",P,1," + amount.text + ",KG,ARTICULO,kg,1\r\n";
      expected += refused ? "IMPORTE NO NUMERICO EN CAMPO 46 DE LA LINEA " + place + ": " +
                                amount.text + ";1A00" + place + "0001<DOC>\r\n" +
                                "IMPORTE NO NUMERICO EN CAMPO 4 DEL ARTICULO " + place + ": " +
                                amount.text + ";1A00" + place + "0001<DOC>\r\n"
                          : "|" + amount.hundredths + "\r\n03|P|1|" + amount.hundredths +
                                "|KG|ARTICULO|kg|" + amount.hundredths + "\r\n";
    }
    InputRun run;
    const test::ProcessResult result = run.zorpcot(headers, items);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(run.sent(), !refused) << run.sandbox.log();
    if (refused) {
      EXPECT_EQ(without_document_numbers(slurp(run.out + "zorpcoterro.txt")),
                expected + "ERROR AL TRAMITAR EL COT\r\n");
      EXPECT_FALSE(test::exists(run.out + "cotpedido.txt"));
      continue;
    }
    // The amount field of each record 02 and every record 03 of the request copy.
    std::string fields;
    const std::string copy = slurp(run.out + "cotpedido.txt");
    for (std::size_t at = 0, end; (end = copy.find("\r\n", at)) != std::string::npos;
         at = end + 2) {
      const std::string record = copy.substr(at, end - at);
      if (record.starts_with("02|")) fields += record.substr(record.rfind('|')) + "\r\n";
      if (record.starts_with("03|")) fields += record + "\r\n";
    }
    EXPECT_EQ(fields, expected) << copy;
  }
}

// A "|" in a field the request file carries as written would shift the later fields of its
// record, and the service would refuse every shipment of the batch: the batch is refused before
// anything is written or sent, one line per field, naming the line. A sales point taken from the
// environment is carried like the caller's own.
TEST(InputRefusal, SeparatorInACarriedFieldIsRefused) {
  const test::ShipmentFiles files = test::shipment_files("1A", 2);
  std::string headers = files.headers;
  headers.replace(headers.find("DESTINATARIO K001"), 17, "A|B SA");
  const std::string items = files.items + "K002,P003,1,1,KG,X|Y,kg,1\r\n";
  struct Case {
    const char* name;
    std::string headers;
    std::string sales_point;  // the environment's; "" for none
    std::string lines;        // of the error file
  };
  const Case cases[] = {
      {"caller's fields", headers, "",
       "SEPARADOR | EN CAMPO 12 DE LA LINEA 1: A|B SA;1A0010001<DOC>\r\n"
       "SEPARADOR | EN CAMPO 6 DEL ARTICULO 3: X|Y;1A0020001<DOC>\r\n"},
      {"sales point from the environment", files.headers, "0|1",
       "SEPARADOR | EN CAMPO 4 DE LA LINEA 1: 0|1;1A0010|1<DOC>\r\n"
       "SEPARADOR | EN CAMPO 4 DE LA LINEA 2: 0|1;1A0020|1<DOC>\r\n"
       "SEPARADOR | EN CAMPO 6 DEL ARTICULO 3: X|Y;1A0020|1<DOC>\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputRun run;
    if (!c.sales_point.empty()) run.environment["zorpptovtacot"] = c.sales_point;
    const test::ProcessResult result = run.zorpcot(c.headers, items);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_FALSE(run.sent()) << run.sandbox.log();
    EXPECT_FALSE(test::exists(run.out + "cotpedido.txt"));
    // Each line's unique number ends with the generated document number.
    const std::string errors = slurp(run.out + "zorpcoterro.txt");
    EXPECT_EQ(std::regex_replace(errors, std::regex("[0-9]{8}\r\n"), "<DOC>\r\n"),
              c.lines + "ERROR AL TRAMITAR EL COT\r\n");
  }
}

}  // namespace
}  // namespace zorpcot
