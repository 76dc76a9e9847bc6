// Input the built zorpcot must refuse before it writes or sends anything: rows longer than the
// reader's window and amounts that are not numbers. What it accepts goes out as it should.
#include <gtest/gtest.h>

#include <regex>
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

  test::ProcessResult zorpcot(const std::string& headers, const std::string& items) {
    dir.write("in/zorpcotcabe.csv", headers);
    dir.write("in/zorpcotarti.csv", items);
    return run({"0,B,," + kPassword + ",N," + in + "," + out + ",N"});
  }

  bool sent() const { return sandbox.log().find("POST") != std::string::npos; }

  test::CotSandbox sandbox;
};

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
  struct Case {
    const char* name;
    std::string headers;
    std::string items;
    std::string refusal;  // "" when the batch goes ahead; {in} is the input folder
  };
  const Case cases[] = {
      {"header row", headers_with_long_row_2, files.items,
       "LINEA 2 DE {in}zorpcotcabe.csv: MAS DE 4094 CARACTERES"},
      {"item row", files.headers, items_with_long_row_1,
       "LINEA 1 DE {in}zorpcotarti.csv: MAS DE 4094 CARACTERES"},
      {"4094 characters fit", test::header_line("1A001", "K001") + padded_to(header_2, 4094),
       files.items, ""},
      {"4095 characters do not", test::header_line("1A001", "K001") + padded_to(header_2, 4095),
       files.items, "LINEA 2 DE {in}zorpcotcabe.csv: MAS DE 4094 CARACTERES"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputRun run;
    const test::ProcessResult result = run.zorpcot(c.headers, c.items);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    if (c.refusal.empty()) {
      EXPECT_TRUE(run.sent());
      const std::regex accepted(
          "NUEVO COT    ,1A0010001[0-9]{8},100000001,[0-9A-Z]{8}\r\n"
          "NUEVO COT    ,1A0020001[0-9]{8},100000001,[0-9A-Z]{8}\r\n");
      EXPECT_TRUE(std::regex_match(slurp(run.out + "zorpcot.csv"), accepted))
          << slurp(run.out + "zorpcot.csv");
      continue;
    }
    const std::string refusal = std::regex_replace(c.refusal, std::regex("\\{in\\}"), run.in);
    EXPECT_FALSE(run.sent()) << run.sandbox.log();
    EXPECT_FALSE(test::exists(run.out + "cotpedido.txt"));
    EXPECT_EQ(slurp(run.out + "zorpcoterro.txt"), refusal + "\r\n");
    EXPECT_EQ(test::read_notice_log(run.notices),
              (std::vector<test::LoggedNotice>{{"warning", "ZORPCOT 4.0", refusal}}));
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
      {"1234.56ABC", ""}, {"1.234.56", ""},    {"1 000", ""},  {"12abc", ""},   {"1e5", ""},
      {"5-", ""},         {"-", ""},           {".", ""},      {"abc", ""},     {"", "0"},
      {" \t", "0"},       {" 12.5\t", "1250"}, {"+3", "300"},  {"-0.5", "-50"}, {".5", "50"},
      {"5.", "500"},      {"\n7", "700"},      {"7\r", "700"},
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

}  // namespace
}  // namespace zorpcot
