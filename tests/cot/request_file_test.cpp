#include "cot/request_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/batch.h"
#include "input/batch_reader.h"
#include "input/item_scan.h"
#include "support/fakes.h"
#include "support/file_rules.h"
#include "support/stage_run.h"
#include "support/temp_dir.h"

namespace zorpcot {
namespace {

using test::ScriptedRandom;
using test::ShownNotice;
using test::slurp;

// A shipment row of 50 fields: Fk in fields 7 to 45, the example's values elsewhere, then the
// given fields.
EditableRow shipment_row(const std::map<std::size_t, std::string>& fields = {}) {
  EditableRow row(50);
  for (std::size_t k = 7; k <= 45; ++k) row[k - 1] = "F" + std::to_string(k);
  const std::map<std::size_t, std::string> example = {
      {1, "20230809"}, {2, "091R"}, {4, "0001"}, {5, "00736001"}, {6, "20230809"},
      {26, "99"},      {46, "20"},  {47, "1"},   {48, "0"},       {50, "A1"}};
  for (const auto& [k, text] : example) row[k - 1] = text;
  for (const auto& [k, text] : fields) row[k - 1] = text;
  return row;
}

// An item row of 8 fields.
EditableRow item_row(const std::string& key, const std::string& label,
                     const std::string& amount = "1") {
  return {key, label, "1", amount, "C", "D", "u", "9"};
}

std::string join(const std::vector<std::string>& parts, const std::string& separator) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? separator : "") + parts[i];
  return text;
}

std::vector<std::string> split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string::npos;) {
    parts.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
  parts.push_back(text.substr(start));
  return parts;
}

// The lines of a CR LF text file (the empty remainder after the last CR LF dropped).
std::vector<std::string> lines_of(const std::string& bytes) {
  std::vector<std::string> lines = split(bytes, "\r\n");
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// The request file written for rows set by the test, in a private folder.
class RequestFileTest : public ::testing::Test, public test::StageRun {
 protected:
  RequestFileTest() {
    settings.company_cuit = "20111111112";
    settings.silent = false;
    settings.temp_dir = dir.mkdir("temp") + "/";
    settings.output_dir = dir.mkdir("out") + "/";
    settings.request_copy_file = settings.output_dir + "cotpedido.txt";
    settings.error_file = settings.output_dir + "zorpcoterro.txt";
    installation.company_cuit = "20111111112";
    installation.origin_cuit = "30000000000";
  }

  // Writes the items as the items file; gives its path.
  std::string items_file() const {
    std::string lines;
    for (const EditableRow& item : items) lines += join(item, ",") + "\r\n";
    return dir.write("items.csv", lines);
  }
  // Writes the items file and reads it as the input stage does.
  bool write() { return write(make_batch(shipments, scan_items(items_file(), shipments))); }
  bool write(Batch batch) {
    request = write_request_file(batch, settings, installation.origin_cuit, fake.random, fake.clock,
                                 report)
                  .file;
    return request.has_value();
  }
  std::string copy() const { return slurp(settings.request_copy_file); }
  std::string temporary() const { return request ? slurp(request->path) : "<missing>"; }
  std::string errors() const { return slurp(settings.error_file); }
  const std::vector<ShownNotice>& notices() const { return fake.notices.shown; }

  // The written records reduced to their order: "S<field 2>" per shipment, the item's label
  // (its field 2) per item record.
  std::string record_order() const {
    std::vector<std::string> order;
    for (const std::string& line : lines_of(copy())) {
      const std::vector<std::string> fields = split(line, "|");
      if (fields[0] == "02") order.push_back("S" + fields[2].substr(0, fields[2].size() - 12));
      if (fields[0] == "03") order.push_back(fields[1]);
    }
    return join(order, " ");
  }

  EditableTable shipments;
  EditableTable items;
  std::optional<RequestFile> request;
};

TEST_F(RequestFileTest, WorkedExampleFromTheInputFiles) {
  settings.input_dir = dir.mkdir("in") + "/";
  settings.header_file = settings.input_dir + "zorpcotcabe.csv";
  settings.header_file_short = settings.input_dir + "zpcotcab.csv";
  settings.items_file = settings.input_dir + "zorpcotarti.csv";
  settings.items_file_short = settings.input_dir + "zpcotart.csv";
  fake.clock.set({2023, 8, 9, 10, 0, 0, 600});
  fake.random = ScriptedRandom({7, 512});
  std::string header_file;
  for (const char* fields : {"20230101,091R,,0001,0,", "20230101,091R,,0002,0,"}) {
    std::vector<std::string> line = split(fields, ",");
    for (std::size_t k = 7; k <= 45; ++k) line.push_back(k == 26 ? "99" : "F" + std::to_string(k));
    const bool first = header_file.empty();
    for (const char* rest : {first ? "1500.5" : "20", "1", "0", "", first ? "A1" : "A2"}) {
      line.push_back(rest);
    }
    header_file += join(line, ",") + "\r\n";
  }
  dir.write("in/zorpcotcabe.csv", header_file);
  dir.write("in/zorpcotarti.csv",
            "A1,P1,1,2.5,C1,Desc one,kg,9\r\n"
            "A2,P2,1,10,C2,Desc two,u,10\r\n"
            "A1X,P3,1,0.125,C3,Desc three,kg,0\r\n");
  std::optional<Batch> batch = read_batch(settings, fake.platform, report);
  ASSERT_TRUE(batch);

  ASSERT_TRUE(write(std::move(*batch)));

  const std::string middle =
      "|20230809|F7|F8|F9|F10|F11|F12|F13|F14|F15|F16|F17|F18|F19|F20|F21|F22|F23|F24|F25|"
      "30000000000|F27|F28|F29|F30|F31|F32|F33|F34|F35|F36|F37|F38|F39|F40|F41|F42|F43|F44|F45|";
  const std::string expected =
      "01|20111111112\r\n"
      "02|20230809|091R000100736001" +
      middle +
      "150050\r\n"
      "03|P1|1|250|C1|Desc one|kg|250\r\n"
      "03|P3|1|13|C3|Desc three|kg|13\r\n"
      "02|20230809|091R000251236001" +
      middle +
      "2000\r\n"
      "03|P2|1|1000|C2|Desc two|u|1000\r\n"
      "04|2\r\n";
  EXPECT_EQ(request->path, settings.temp_dir + "TB_20111111112_10_20230809_736001.TXT");
  EXPECT_EQ(temporary(), expected);
  EXPECT_EQ(copy(), expected);
  EXPECT_EQ(request->recipients,
            (Recipients{{"091R000100736001", "F12   F13"}, {"091R000251236001", "F12   F13"}}));
  EXPECT_TRUE(notices().empty());
  EXPECT_EQ(errors(), "<missing>");
}

struct JoinCase {
  const char* name;
  std::vector<std::string> shipment_keys;  // field 50 of each shipment; field 2 is its index
  std::vector<std::string> item_keys;      // field 1 of each item; field 2 repeats it
  std::string order;                       // as record_order() shows it
};

void PrintTo(const JoinCase& c, std::ostream* out) { *out << c.name; }

class RequestJoinTest : public RequestFileTest, public ::testing::WithParamInterface<JoinCase> {};

TEST_P(RequestJoinTest, ItemsGoUnderTheShipmentsTheirKeyBeginsWith) {
  const JoinCase& c = GetParam();
  for (std::size_t i = 0; i < c.shipment_keys.size(); ++i) {
    shipments.push_back(shipment_row({{2, std::to_string(i + 1)}, {50, c.shipment_keys[i]}}));
  }
  for (const std::string& key : c.item_keys) items.push_back(item_row(key, "i" + key));
  ASSERT_TRUE(write());
  EXPECT_EQ(record_order(), c.order);
  EXPECT_EQ(temporary(), copy());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RequestJoinTest,
    ::testing::Values(
        JoinCase{"UnderEveryShipmentItBeginsWith", {"A1", "A"}, {"A1X"}, "S1 iA1X S2 iA1X"},
        JoinCase{"EmptyKeyTakesEveryItemInFileOrder", {""}, {"B", "A", "", "C"}, "S1 iB iA i iC"},
        JoinCase{"ItemKeyShorterThanShipmentKey", {"A12"}, {"A1", "A"}, "S1"},
        JoinCase{
            "TrailingSpaceMatchesNothingShorter", {"A1 "}, {"A1", "A1 x", "A1 "}, "S1 iA1 x iA1 "},
        JoinCase{"KeysAreCaseSensitive", {"a"}, {"A1", "a1"}, "S1 ia1"},
        JoinCase{"InterleavedItemsKeepFileOrderUnderEachShipment",
                 {"B", "A", "B"},
                 {"B2", "A1", "B1", "A", "C", "B"},
                 "S1 iB2 iB1 iB S2 iA1 iA S3 iB2 iB1 iB"},
        JoinCase{"NestedKeysKeepFileOrder",
                 {"A", "A1", ""},
                 {"A1", "B", "A", "A1X", "A2"},
                 "S1 iA1 iA iA1X iA2 S2 iA1 iA1X S3 iA1 iB iA iA1X iA2"},
        JoinCase{"ItemsOfNoShipmentAreNotWritten", {"X", "Y"}, {"A", "B"}, "S1 S2"},
        JoinCase{"NoItemsAtAll", {"A"}, {}, "S1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RequestFileTest, RecordsCarryTheFieldsAsHeldAndTheAmountsInHundredths) {
  struct AmountCase {
    std::string text, shipment, item;  // shipment width 14, item width 13; "" for no item
  };
  const std::vector<AmountCase> cases = {
      {"1500.5", "150050", "150050"},
      {"20", "2000", "2000"},
      {"", "0", "0"},
      {"0.125", "13", "13"},
      {"-12.345", "-1235", "-1235"},
      {"999999999999.99", "99999999999999", ""},  // fits width 14 only
      {"99999999999.99", "9999999999999", "9999999999999"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string key = "k" + std::to_string(i);
    shipments.push_back(shipment_row({{46, cases[i].text}, {50, key}}));
    if (!cases[i].item.empty()) {
      items.push_back({key, "P", "2", cases[i].text, "C", "D", "u", "99"});
    }
  }
  ASSERT_TRUE(write());

  const std::vector<std::string> lines = lines_of(copy());
  std::size_t line = 1;
  for (const AmountCase& c : cases) {
    SCOPED_TRACE("amount text \"" + c.text + "\"");
    const std::vector<std::string> record_02 = split(lines.at(line++), "|");
    ASSERT_EQ(record_02.size(), 44u);
    EXPECT_EQ(record_02[43], c.shipment);
    // Item field 8 (99) never shows: position 8 repeats the amount.
    if (!c.item.empty()) {
      EXPECT_EQ(lines.at(line++), "03|P|2|" + c.item + "|C|D|u|" + c.item);
    }
  }
  EXPECT_EQ(lines.at(line), "04|7");
}

TEST_F(RequestFileTest, TrailerCountsTheShipments) {
  for (const std::size_t count : {1u, 9u, 99u}) {
    SCOPED_TRACE(count);
    shipments.assign(count, shipment_row());
    ASSERT_TRUE(write());
    const std::string expected = "\r\n04|" + std::to_string(count) + "\r\n";
    EXPECT_TRUE(copy().ends_with(expected)) << copy().substr(copy().size() - 20);
    EXPECT_EQ(lines_of(copy()).size(), count + 2);
    EXPECT_EQ(request->recipients.size(), count);
    std::filesystem::remove(request->path);  // the next run may take the same name
  }
}

TEST_F(RequestFileTest, CopyReplacesAnEarlierOneAndBothEndWithTheTrailersLineEnd) {
  shipments = {shipment_row({{50, "A"}}), shipment_row({{50, "B"}})};
  items = {item_row("A", "a"), item_row("B", "b")};
  dir.write("out/cotpedido.txt", std::string(100000, 'x'));
  ASSERT_TRUE(write());
  EXPECT_EQ(temporary(), copy());
  EXPECT_TRUE(copy().starts_with("01|20111111112\r\n02|"));
  EXPECT_TRUE(copy().ends_with("\r\n03|b|1|100|C|D|u|100\r\n04|2\r\n"));
  EXPECT_EQ(copy().find("\r\n\r\n"), std::string::npos);
  EXPECT_EQ(copy().find('x'), std::string::npos);
  EXPECT_TRUE(test::owner_only(request->path));
}

TEST_F(RequestFileTest, TakenTemporaryNameDrawsANewDocumentNumber) {
  shipments = {shipment_row({{50, "A"}})};
  fake.random = ScriptedRandom({412});  // the new draw; the clock still reads 10:00:00.600
  const std::string earlier = dir.write("temp/TB_20111111112_10_20230809_736001.TXT", "earlier");
  ASSERT_TRUE(write());
  EXPECT_EQ(slurp(earlier), "earlier");
  EXPECT_EQ(request->path, settings.temp_dir + "TB_20111111112_10_20230809_236001.TXT");
  EXPECT_EQ(request->recipients[0].unique_number, "091R000141236001");
  EXPECT_NE(temporary().find("|091R000141236001|"), std::string::npos) << temporary();
}

TEST_F(RequestFileTest, LargeBatchFilesAreIdentical) {
  shipments = {shipment_row({{50, "K"}}), shipment_row({{50, ""}})};
  for (int j = 0; j < 20000; ++j) {
    items.push_back(item_row("K" + std::to_string(j % 7), std::to_string(j), "1.5"));
  }
  ASSERT_TRUE(write());
  const std::string bytes = copy();
  EXPECT_EQ(temporary(), bytes);
  EXPECT_EQ(lines_of(bytes).size(), 1u + 2u + 2u * 20000u + 1u);
  EXPECT_TRUE(bytes.ends_with("03|19999|1|150|C|D|u|150\r\n04|2\r\n"));
}

TEST_F(RequestFileTest, FileNameTakesPlantDoorDateAndSequenceOfTheFirstShipment) {
  struct NameCase {
    std::map<std::size_t, std::string> fields;
    std::string name;
  };
  const std::vector<NameCase> cases = {
      {{}, "TB_20111111112_10_20230809_736001"},
      {{{5, "51236001"}, {47, "07"}, {48, ""}}, "TB_20111111112_07_20230809_236001"},
      {{{5, "42"}}, "TB_20111111112_10_20230809_000042"},
      {{{5, "x"}, {47, "a b"}, {48, ".."}}, "TB_20111111112_a b.._20230809_000000"},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(request_file_name("20111111112", shipment_row(c.fields)), c.name);
  }
}

TEST_F(RequestFileTest, DebugNoticeShowsTheTemporaryPathEvenWhenSilent) {
  settings.debug = true;
  settings.silent = true;
  shipments = {shipment_row()};
  ASSERT_TRUE(write());
  const std::string path = settings.temp_dir + "TB_20111111112_10_20230809_736001.TXT";
  EXPECT_EQ(notices(), (std::vector<ShownNotice>{{NoticeKind::information, "", path}}));
}

// A temporary file that cannot be created is never sent in its place: nothing is written, and
// the notice and the error line name it.
TEST_F(RequestFileTest, UncreatableTemporaryFileWritesNothingAndSaysSo) {
  shipments = {shipment_row({{50, "A"}})};
  items = {item_row("A", "a")};
  settings.temp_dir = dir.file("no-such-folder") + "/";
  ASSERT_FALSE(write());
  const std::string path = settings.temp_dir + "TB_20111111112_10_20230809_736001.TXT";
  EXPECT_EQ(copy(), "<missing>");
  EXPECT_EQ(notices(), (std::vector<ShownNotice>{{NoticeKind::warning, "ZORPCOT 4.0",
                                                  "ERROR AL CREAR ARCHIVO\r\n" + path}}));
  EXPECT_EQ(errors(), "ERROR AL CREAR " + path + "\r\n");
}

// A copy that cannot be made (a folder in its place) does not keep the request from being
// written and sent.
TEST_F(RequestFileTest, UncreatableCopyLeavesTheRequestWritten) {
  shipments = {shipment_row({{50, "A"}})};
  items = {item_row("A", "a")};
  dir.mkdir("out/cotpedido.txt");
  ASSERT_TRUE(write());
  const std::string written = temporary();
  EXPECT_TRUE(std::filesystem::is_directory(settings.request_copy_file));
  EXPECT_TRUE(written.starts_with("01|20111111112\r\n02|20230809|091R000100736001|20230809|F7|"))
      << written;
  EXPECT_TRUE(written.ends_with("|2000\r\n03|a|1|100|C|D|u|100\r\n04|1\r\n")) << written;
  EXPECT_EQ(request->recipients.size(), 1u);
  EXPECT_TRUE(notices().empty());
  EXPECT_EQ(errors(), "<missing>");
}

struct RefusalCase {
  const char* name;
  std::map<std::size_t, std::string> first_shipment;  // fields changed in the first shipment
  std::vector<EditableRow> extra_items;               // after the items A1 and A2
  std::size_t shipments;                              // shipments in the batch
  std::vector<std::string> lines;                     // error-file lines, also the notice's
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

// A batch of the rows a refusal case gives, and what a refused batch leaves.
class RefusalFixture : public RequestFileTest {
 protected:
  void load(const RefusalCase& c) {
    shipments.push_back(shipment_row(c.first_shipment));
    for (std::size_t i = 1; i < c.shipments; ++i) {
      shipments.push_back(shipment_row({{4, "0002"}, {50, "A2"}}));
    }
    items = {item_row("A1", "p1"), item_row("A2", "p2")};
    for (const EditableRow& item : c.extra_items) items.push_back(item);
  }
  void expect_nothing_written() {
    EXPECT_TRUE(std::filesystem::is_empty(settings.temp_dir));
    EXPECT_EQ(copy(), "<missing>");
    EXPECT_FALSE(request.has_value());
  }
};

class RequestRefusalTest : public RefusalFixture,
                           public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RequestRefusalTest, NothingIsCreatedAndTheProblemIsReported) {
  const RefusalCase& c = GetParam();
  load(c);
  EXPECT_FALSE(write());
  expect_nothing_written();
  EXPECT_EQ(errors(), join(c.lines, "\r\n") + "\r\n");
  EXPECT_EQ(
      notices(),
      (std::vector<ShownNotice>{{NoticeKind::warning, "ZORPCOT 4.0", join(c.lines, "\r\n")}}));
}

TEST_P(RequestRefusalTest, SilentRunWritesOnlyTheErrorLines) {
  const RefusalCase& c = GetParam();
  settings.silent = true;
  load(c);
  EXPECT_FALSE(write());
  expect_nothing_written();
  EXPECT_EQ(errors(), join(c.lines, "\r\n") + "\r\n");
  EXPECT_TRUE(notices().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RequestRefusalTest,
    ::testing::Values(
        RefusalCase{"PlantClimbsOut",
                    {{47, "../../etc"}},
                    {},
                    1,
                    {"CAMPO 47 NO VALIDO PARA NOMBRE DE ARCHIVO: ../../etc"}},
        RefusalCase{"PlantWithNulAndControlBytes",
                    {{47, std::string("1\0\r\n", 4)}},
                    {},
                    1,
                    {"CAMPO 47 NO VALIDO PARA NOMBRE DE ARCHIVO: 1<00><0D><0A>"}},
        RefusalCase{"BothFields",
                    {{47, "/"}, {48, "a/"}},
                    {},
                    1,
                    {"CAMPO 47 NO VALIDO PARA NOMBRE DE ARCHIVO: /",
                     "CAMPO 48 NO VALIDO PARA NOMBRE DE ARCHIVO: a/"}},
        RefusalCase{"DateWithSeparator",
                    {{1, "2023/08"}},
                    {},
                    1,
                    {"NOMBRE DE ARCHIVO NO VALIDO: TB_20111111112_10_2023/08_736001"}},
        RefusalCase{"ShipmentAmountTooWide",
                    {{46, "1000000000000"}},
                    {},
                    1,
                    {"IMPORTE FUERA DE RANGO EN CAMPO 46: 1000000000000;091R000100736001"}},
        RefusalCase{"NegativeShipmentAmountTooWide",
                    {{46, "-100000000000"}},
                    {},
                    2,
                    {"IMPORTE FUERA DE RANGO EN CAMPO 46: -100000000000;091R000100736001"}},
        RefusalCase{"ItemAmountTooWide",
                    {},
                    {item_row("A1X", "p3", "100000000000")},
                    1,
                    {"IMPORTE FUERA DE RANGO EN CAMPO 4 DEL ARTICULO 3: "
                     "100000000000;091R000100736001"}},
        RefusalCase{"ItemUnderTwoShipments",
                    {{50, "A"}},
                    {item_row("A2", "p3", "123456789012")},
                    2,
                    {"IMPORTE FUERA DE RANGO EN CAMPO 4 DEL ARTICULO 3: "
                     "123456789012;091R000100736001",
                     "IMPORTE FUERA DE RANGO EN CAMPO 4 DEL ARTICULO 3: "
                     "123456789012;091R000200736001"}},
        RefusalCase{
            "HundredShipments", {}, {}, 100, {"DEMASIADOS REMITOS EN EL LOTE: 100 (MAXIMO 99)"}},
        RefusalCase{"EveryProblemAtOnce",
                    {{47, "/"}, {46, "10000000000000"}, {50, ""}},
                    {item_row("Z", "p3", "-10000000000.5")},
                    100,
                    {"DEMASIADOS REMITOS EN EL LOTE: 100 (MAXIMO 99)",
                     "CAMPO 47 NO VALIDO PARA NOMBRE DE ARCHIVO: /",
                     "IMPORTE FUERA DE RANGO EN CAMPO 46: 10000000000000;091R000100736001",
                     "IMPORTE FUERA DE RANGO EN CAMPO 4 DEL ARTICULO 3: "
                     "-10000000000.5;091R000100736001"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A batch for the separator check, and what becomes of it.
struct SeparatorCase {
  RefusalCase batch;  // its lines: none when the batch is written
  std::string order;  // of the records written (record_order), when it is
};

void PrintTo(const SeparatorCase& c, std::ostream* out) { *out << c.batch.name; }

class RequestSeparatorTest : public RefusalFixture,
                             public ::testing::WithParamInterface<SeparatorCase> {};

// A "|" in a field a record writes as held would shift every later field of the record, and
// the service would refuse the whole batch: such a batch is refused, one line per field. A field
// written otherwise, or not at all, may hold it; every record then keeps its fields in place.
TEST_P(RequestSeparatorTest, FieldWrittenAsHeldMustNotHoldTheSeparator) {
  const SeparatorCase& c = GetParam();
  load(c.batch);
  const bool written = write();
  if (!c.batch.lines.empty()) {
    EXPECT_FALSE(written);
    expect_nothing_written();
    EXPECT_EQ(errors(), join(c.batch.lines, "\r\n") + "\r\n");
    return;
  }
  ASSERT_TRUE(written) << errors();
  EXPECT_EQ(errors(), "<missing>");
  EXPECT_EQ(record_order(), c.order);
  for (const std::string& record : lines_of(copy())) {
    const std::size_t fields = split(record, "|").size();
    if (record.starts_with("02")) {
      EXPECT_EQ(fields, 44u) << record;
    }
    if (record.starts_with("03")) {
      EXPECT_EQ(fields, 8u) << record;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RequestSeparatorTest,
    ::testing::Values(
        SeparatorCase{{"ShipmentFieldCarried",
                       {{12, "A|B SA"}},
                       {},
                       1,
                       {"SEPARADOR | EN CAMPO 12 DE LA LINEA 1: A|B SA;091R000100736001"}},
                      ""},
        SeparatorCase{{"SalesPointJoinedIntoTheUniqueNumber",
                       {{4, "0|01"}},
                       {},
                       1,
                       {"SEPARADOR | EN CAMPO 4 DE LA LINEA 1: 0|01;091R0|0100736001"}},
                      ""},
        SeparatorCase{{"ItemFieldCarried",
                       {},
                       {{"A1X", "p3", "1", "1", "C", "X|Y", "u", "9"}},
                       1,
                       {"SEPARADOR | EN CAMPO 6 DEL ARTICULO 3: X|Y;091R000100736001"}},
                      ""},
        SeparatorCase{{"EveryFieldUnderEveryShipment",
                       {{12, "A|B SA"}, {50, "A"}},
                       {{"A2X", "a|", "1", "1", "C", "X|\x01", "u", "9"}},
                       2,
                       {"SEPARADOR | EN CAMPO 12 DE LA LINEA 1: A|B SA;091R000100736001",
                        "SEPARADOR | EN CAMPO 2 DEL ARTICULO 3: a|;091R000100736001",
                        "SEPARADOR | EN CAMPO 6 DEL ARTICULO 3: X|<01>;091R000100736001",
                        "SEPARADOR | EN CAMPO 2 DEL ARTICULO 3: a|;091R000200736001",
                        "SEPARADOR | EN CAMPO 6 DEL ARTICULO 3: X|<01>;091R000200736001"}},
                      ""},
        SeparatorCase{{"AmountFieldsAreCheckedAsAmounts",
                       {{46, "1|2"}},
                       {{"A1X", "p3", "1", "1|2", "C", "D", "u", "9"}},
                       1,
                       {"IMPORTE NO NUMERICO EN CAMPO 46 DE LA LINEA 1: 1|2;091R000100736001",
                        "IMPORTE NO NUMERICO EN CAMPO 4 DEL ARTICULO 3: 1|2;091R000100736001"}},
                      ""},
        SeparatorCase{{"FieldsNotCarriedAsHeld",
                       {{3, "a|b"}, {26, "9|9"}, {49, "c|d"}, {50, "A1|"}},
                       {{"A1|x", "p3", "1", "1", "C", "D", "u", "9|9"},
                        {"B", "b|", "1", "1", "C", "X|Y", "u", "9"}},
                       1,
                       {}},
                      "S091R p3"}),
    [](const auto& info) { return std::string(info.param.batch.name); });

// The items file as changed after it was read: from byte `at` on it holds `bytes`.
struct ItemsChange {
  const char* name;
  std::size_t at;
  std::string bytes;
};

class RequestChangedItemsTest : public RequestFileTest {
 protected:
  // Each change refuses the batch, keeping nothing written and reporting the items file.
  void expect_refusals(const std::vector<ItemsChange>& changes) {
    for (const ItemsChange& c : changes) {
      const std::string path = items_file();
      Batch batch = make_batch(shipments, scan_items(path, shipments));
      std::string now = slurp(path).substr(0, c.at) + c.bytes;
      dir.write("items.csv", now);
      fake.notices.shown.clear();
      // The lines of the cases before stay: the run holds its error file open, and Windows
      // keeps a held file's name until it is let go.
      const std::string earlier = errors() == "<missing>" ? "" : errors();

      EXPECT_FALSE(write(std::move(batch))) << c.name;
      const std::string refusal = "ARCHIVO MODIFICADO DURANTE LA LECTURA: " + path;
      EXPECT_EQ(errors(), earlier + refusal + "\r\n") << c.name;
      ASSERT_EQ(notices().size(), 1u) << c.name;
      EXPECT_EQ(notices()[0].text, refusal) << c.name;
      EXPECT_EQ(copy(), "<missing>") << c.name;
      EXPECT_TRUE(std::filesystem::is_empty(settings.temp_dir)) << c.name;
    }
  }
};

TEST_F(RequestChangedItemsTest, ItemsFileChangedSinceReadIsRefusedAndNothingIsKept) {
  shipments = {shipment_row({{50, "K"}})};
  for (int j = 0; j < 20000; ++j) items.push_back(item_row("K", "k", "1.5"));
  const std::size_t row = join(items[0], ",").size() + 2;
  expect_refusals({
      {"ShrunkAfterBlocksWereWritten", row * 15000, ""},
      {"AmountRewrittenInPlace", row * 19999, "K,k,1,2.5,C,D,u,9\r\n"},
      {"KeyRewrittenInPlace", row * 19999, "X,k,1,1.5,C,D,u,9\r\n"},
  });
}

TEST_F(RequestChangedItemsTest, ChangeUnderShipmentsWhoseItemsInterleaveIsRefusedToo) {
  // The second shipment's records are held while the first one's are written.
  shipments = {shipment_row({{50, "K1"}}), shipment_row({{2, "092R"}, {50, "K2"}})};
  for (int j = 0; j < 20000; ++j) items.push_back(item_row(j % 2 ? "K2" : "K1", "k", "1.5"));
  const std::size_t row = join(items[0], ",").size() + 2;
  expect_refusals({
      {"Shrunk", row * 10001, ""},
      {"AmountOfAHeldRecord", row * 19999, "K2,k,1,2.5,C,D,u,9\r\n"},
      {"KeyOfAWrittenRecord", row * 19998, "K2,k,1,1.5,C,D,u,9\r\nK2,k,1,1.5,C,D,u,9\r\n"},
  });
}

TEST_F(RequestFileTest, AmountOfAnItemOfNoShipmentIsNotRefused) {
  shipments = {shipment_row({{50, "A"}})};
  items = {item_row("A", "a"), item_row("B", "b", "100000000000")};
  EXPECT_TRUE(write());
  EXPECT_EQ(copy().find("***"), std::string::npos);
  EXPECT_EQ(errors(), "<missing>");
}

TEST_F(RequestFileTest, NoticeListsTheFirstTenProblemsAndTheFileAll) {
  shipments = {shipment_row({{50, ""}})};
  for (int j = 0; j < 12; ++j) items.push_back(item_row("K", "k", "100000000000"));
  EXPECT_FALSE(write());
  const std::vector<std::string> error_lines = lines_of(errors());
  ASSERT_EQ(error_lines.size(), 12u);
  EXPECT_EQ(error_lines[11],
            "IMPORTE FUERA DE RANGO EN CAMPO 4 DEL ARTICULO 12: 100000000000;091R000100736001");
  ASSERT_EQ(notices().size(), 1u);
  const std::vector<std::string> notice_lines = split(notices()[0].text, "\r\n");
  ASSERT_EQ(notice_lines.size(), 11u);
  EXPECT_EQ(std::vector<std::string>(notice_lines.begin(), notice_lines.begin() + 10),
            std::vector<std::string>(error_lines.begin(), error_lines.begin() + 10));
  EXPECT_EQ(notice_lines[10], "Y 2 MAS");
}

}  // namespace
}  // namespace zorpcot
