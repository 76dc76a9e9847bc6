/*
 * Checks the input stage, which turns the header and items files into a batch or refuses them with
 * a problem text. Most tests use the InputStage fixture: it sets the paths, the test writes real
 * files, read() calls read_batch() with a fake clock, random source and notices, and the checks
 * look at the batch, the notices shown and the error file. The row helpers number their fields, so
 * a misplaced value is easy to see. The last test goes through run() instead, to show that refused
 * input ends a whole run without a request file.
 */
#include "input/batch_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/run_sequence.h"
#include "core/shipment_view.h"
#include "input/field_listing.h"
#include "platform/files.h"
#include "support/fakes.h"
#include "support/installation_file.h"
#include "support/stage_run.h"
#include "support/temp_dir.h"

namespace zorpcot {
namespace {

using test::exists;
using test::FakeClock;
using test::RecordingNotices;
using test::ScriptedRandom;
using test::ShownNotice;
using test::slurp;
using test::TempDir;

// A clock that shows the given times one after the other, one per reading.
class ScriptedClock final : public Clock {
 public:
  explicit ScriptedClock(std::deque<LocalTime> times) : times_(std::move(times)) {}
  LocalTime now() const override {
    // The last time stays in the queue and is given again for every further reading, so the queue
    // does not run empty as long as the constructor got at least one time.
    if (times_.size() > 1) {
      const LocalTime time = times_.front();
      times_.pop_front();
      return time;
    }
    return times_.front();
  }

 private:
  // Mutable because now() is const and yet uses up a time.
  mutable std::deque<LocalTime> times_;
};

// A line of the given fields, comma-separated and CR LF terminated.
std::string line(const EditableRow& fields) {
  std::string text;
  // Fields are written raw, without quotes, so one that holds a comma reads back as two.
  for (std::size_t k = 0; k < fields.size(); ++k) text += (k ? "," : "") + fields[k];
  return text + "\r\n";
}

std::string lines(const EditableTable& rows) {
  std::string text;
  for (const EditableRow& row : rows) text += line(row);
  return text;
}

// A shipment row of count fields "<tag>.<k>", with the item key key when it has that field.
EditableRow shipment_row(const std::string& tag, std::size_t count = 50,
                         const std::string& key = "K") {
  EditableRow row;
  for (std::size_t k = 1; k <= count; ++k) row.push_back(tag + "." + std::to_string(k));
  // The key is field 50, so shipment_row("a") is a.1 to a.49 followed by K. A shorter row has no
  // such field to set, which lets the tests build rows that must be refused; a longer one goes on
  // with a.51 behind the key.
  if (count >= kShipmentFields) set_field(row, ShipmentField::item_key, key);
  return row;
}

EditableRow item_row(const std::string& key, std::size_t count = 8) {
  // The key counts as the first field: item_row("K1", 3) is K1,i2,i3.
  EditableRow row{key};
  for (std::size_t k = 2; k <= count; ++k) row.push_back("i" + std::to_string(k));
  return row;
}

// One input stage with real files in a private folder and fakes for the rest.
class InputStage : public ::testing::Test, public test::StageRun {
 protected:
  // Notices are switched on here, so that an empty list means there was nothing to show. Setting
  // the error file's path does not create the file, which lets tests check that it is absent.
  InputStage() {
    settings.silent = false;
    settings.input_dir = dir.path() + kDirectorySeparator;
    settings.header_file = settings.input_dir + "zorpcotcabe.csv";
    settings.header_file_short = settings.input_dir + "zpcotcab.csv";
    settings.items_file = settings.input_dir + "zorpcotarti.csv";
    settings.items_file_short = settings.input_dir + "zpcotart.csv";
    settings.error_file = dir.file("zorpcoterro.txt");
  }

  void write_inputs(const std::string& shipments, const std::string& items) {
    dir.write("zorpcotcabe.csv", shipments);
    dir.write("zorpcotarti.csv", items);
  }

  // Runs the input stage; true when it gave a batch.
  bool read() {
    // Replaces the batch of an earlier call, and with it the items file that batch held open;
    // refused input leaves it empty.
    batch = read_batch(settings, fake.platform, report);
    return batch.has_value();
  }

  std::optional<Batch> batch;

  // References into the fake platform: assigning to random or calling clock.set() changes the very
  // objects that read_batch() reaches through fake.platform.
  FakeClock& clock = fake.clock;
  ScriptedRandom& random = fake.random;
  RecordingNotices& notices = fake.notices;
};

TEST_F(InputStage, CompletesDatesAndDocumentNumbersOfEveryHeader) {
  const EditableRow first = shipment_row("a");
  const EditableRow second = shipment_row("b");
  const EditableTable items = {item_row("K1"), item_row("Z9", 3)};
  write_inputs(lines({first, second}), lines(items));
  // One draw for each shipment, in row order: 7 and 12 become the leading 007 and 012 of the two
  // document numbers.
  random = ScriptedRandom({7, 12});

  ASSERT_TRUE(read());

  const auto completed = [](EditableRow row, const std::string& number) {
    set_field(row, ShipmentField::load_date, "20230809");
    set_field(row, ShipmentField::departure_date, "20230809");
    set_field(row, ShipmentField::document_number, number);
    return row;
  };
  const EditableRow expected_first = completed(first, "00736001");
  const EditableRow expected_second = completed(second, "01236001");
  EXPECT_EQ(batch->shipments, (EditableTable{expected_first, expected_second}));
  // Only the item of a shipment is kept: where its row lies, and its amount.
  ASSERT_EQ(batch->items.size(), 1u);
  // Key K takes item K1 because the item's key begins with it; Z9 has only 3 fields but belongs to
  // no shipment, so it is dropped without a complaint. Offset and length span the whole line with
  // its CR LF, here 25 bytes from 0.
  EXPECT_EQ(batch->items[0].offset, 0u);
  EXPECT_EQ(batch->items[0].length, line(items[0]).size());
  EXPECT_EQ(batch->item_index.matches("K"), std::vector<std::size_t>{0});
  EXPECT_TRUE(notices.shown.empty());
  EXPECT_FALSE(exists(settings.error_file));
}

struct DocumentNumberCase {
  int draw;
  LocalTime time;
  const char* expected;
};

TEST_F(InputStage, DocumentNumberIsDrawThenRoundedSecondsOfTheDay) {
  // Three digits of draw, then five of seconds since midnight, rounded at the half second.
  // 10:00:00.600 is 36000.6 and gives 36001; 499 ms rounds to 0 and 500 ms to 1. The last row is
  // the upper end: 86399.6 becomes 86400, which still fits five digits and does not wrap to 0.
  const std::vector<DocumentNumberCase> cases = {
      {7, {2023, 8, 9, 10, 0, 0, 600}, "00736001"},     {0, {2023, 8, 9, 0, 0, 0, 0}, "00000000"},
      {5, {2023, 8, 9, 0, 0, 0, 499}, "00500000"},      {5, {2023, 8, 9, 0, 0, 0, 500}, "00500001"},
      {999, {2023, 8, 9, 23, 59, 59, 600}, "99986400"},
  };
  write_inputs(line(shipment_row("a")), line(item_row("K")));
  for (const DocumentNumberCase& c : cases) {
    random = ScriptedRandom({c.draw});
    clock.set(c.time);
    ASSERT_TRUE(read());
    EXPECT_EQ(field(batch->shipments[0], ShipmentField::document_number), c.expected)
        << "draw " << c.draw;
  }
}

TEST_F(InputStage, ReadsTheClockForEachDateAndEachNumber) {
  // Midnight passes between the readings: load date, departure date, then the seconds, row by
  // row.
  ScriptedClock ticking({{2023, 12, 31, 23, 59, 59, 0},
                         {2024, 1, 1, 0, 0, 0, 100},
                         {2024, 1, 1, 0, 0, 2, 0},
                         {2024, 1, 1, 0, 0, 3, 0},
                         {2024, 1, 1, 0, 0, 4, 0},
                         {2024, 1, 1, 0, 0, 5, 0}});
  // Only the clock differs from the fixture's platform. Since read() is tied to fake.platform,
  // read_batch() is called directly below.
  Platform ticking_platform{fake.environment, ticking,         random,
                            notices,          fake.no_network, fake.desktop};
  write_inputs(lines({shipment_row("a"), shipment_row("b")}), line(item_row("K")));
  random = ScriptedRandom({1, 2});

  batch = read_batch(settings, ticking_platform, report);
  ASSERT_TRUE(batch);

  const auto dates_and_number = [](const EditableRow& row) {
    return EditableRow{field(row, ShipmentField::load_date),
                       field(row, ShipmentField::departure_date),
                       field(row, ShipmentField::document_number)};
  };
  // Row a takes the first three times: 31 December for loading, 1 January for departure, then 2
  // seconds past midnight, so 001 and 00002. Row b takes the next three and ends at 5 seconds. A
  // reading shared between two fields would shift these values.
  EXPECT_EQ(dates_and_number(batch->shipments[0]),
            (EditableRow{"20231231", "20240101", "00100002"}));
  EXPECT_EQ(dates_and_number(batch->shipments[1]),
            (EditableRow{"20240101", "20240101", "00200005"}));
}

struct DefaultsCase {
  const char* name;
  std::string sales_point, plant, door;  // the installation defaults
  std::string field4, field47, field48;  // what the shipment then holds
};

// Lets a failing case be printed by its name instead of by its contents.
void PrintTo(const DefaultsCase& c, std::ostream* out) { *out << c.name; }

class InstallationDefaults : public InputStage,
                             public ::testing::WithParamInterface<DefaultsCase> {};

TEST_P(InstallationDefaults, ReplaceFieldsUnlessBlank) {
  const DefaultsCase& c = GetParam();
  settings.default_sales_point = c.sales_point;
  settings.default_plant = c.plant;
  settings.default_door = c.door;
  write_inputs(lines({shipment_row("a"), shipment_row("b")}), line(item_row("K")));

  ASSERT_TRUE(read());

  for (const std::string tag : {"a", "b"}) {
    const EditableRow& shipment = batch->shipments[tag == "a" ? 0 : 1];
    // Every other field as read, but for the dates and the document number.
    EditableRow expected = shipment_row(tag);
    // These three depend on the clock and the draws, so they are taken from the result itself and
    // are not checked here; the tests above pin them.
    for (const ShipmentField f : {ShipmentField::load_date, ShipmentField::departure_date,
                                  ShipmentField::document_number}) {
      set_field(expected, f, field(shipment, f));
    }
    // An empty expectation must leave the file's own value in place, as in the OnlyBlanks case.
    // Blank means spaces, tabs or line ends and nothing else: a default of " P1" is used with its
    // space.
    const auto set_unless_empty = [&expected](ShipmentField f, const std::string& value) {
      if (!value.empty()) set_field(expected, f, value);
    };
    set_unless_empty(ShipmentField::sales_point, c.field4);
    set_unless_empty(ShipmentField::plant, c.field47);
    set_unless_empty(ShipmentField::door, c.field48);
    EXPECT_EQ(shipment, expected);
  }
}

// An empty expectation means "as read from the file".
INSTANTIATE_TEST_SUITE_P(
    Cases, InstallationDefaults,
    ::testing::Values(DefaultsCase{"AllSet", "0003", "P1", "D2", "0003", "P1", "D2"},
                      DefaultsCase{"AllUnset", "", "", "", "", "", ""},
                      DefaultsCase{"OnlyBlanks", "   ", " \t", "\r\n", "", "", ""},
                      DefaultsCase{"TrailingSpaceKept", "0003 ", " P1", "D2 ", "0003 ", " P1",
                                   "D2 "},
                      DefaultsCase{"OnlySalesPoint", "0007", "", "", "0007", "", ""},
                      DefaultsCase{"OnlyDoor", "", " ", "9", "", "", "9"}),
    [](const auto& info) { return std::string(info.param.name); });

// The first bytes of the items file the batch holds, up to a comma.
std::string held_items(Batch& batch) {
  char bytes[8] = {};
  // Reads through the file held by the batch, which shows which of the two was opened. Eight bytes
  // cover the keys used, "long" and "short", with the comma after them, and are fewer than any row
  // here holds.
  batch.items_file.read_at(0, bytes, sizeof bytes);
  const std::string text(bytes, sizeof bytes);
  return text.substr(0, text.find(','));
}

TEST_F(InputStage, LongNameReadBeforeShortName) {
  dir.write("zorpcotcabe.csv", line(shipment_row("long")));
  dir.write("zpcotcab.csv", line(shipment_row("short")));
  dir.write("zorpcotarti.csv", line(item_row("long")));
  dir.write("zpcotart.csv", line(item_row("short")));
  ASSERT_TRUE(read());
  EXPECT_EQ(batch->shipments[0][1], "long.2");
  EXPECT_EQ(held_items(*batch), "long");

  batch.reset();  // done with: its items file is closed, as at the end of a run
  // With the long names gone, the same settings must fall back to the short ones. The batch is let
  // go first because a system may refuse to delete a file that is still open.
  std::filesystem::remove(settings.header_file);
  std::filesystem::remove(settings.items_file);
  ASSERT_TRUE(read());
  EXPECT_EQ(batch->shipments[0][1], "short.2");
  EXPECT_EQ(held_items(*batch), "short");
}

// The listing line of one field, as the notice shows it.
std::string listed(int position, const std::string& text) {
  char number[8];
  std::snprintf(number, sizeof number, "%02d", position);
  // The parentheses make a std::string first; without them the array and the literal would be
  // added as pointers, which does not compile.
  return number + (" -> " + text) + "\r\n";
}

TEST_F(InputStage, DebugListingsShownEvenWhenSilent) {
  settings.debug = true;
  settings.silent = true;
  settings.default_sales_point = "0003";
  settings.default_plant = "P1";
  settings.default_door = "D2";
  // All 52 fields must be listed although 50 are asked for, while rows b and K2 must not appear,
  // as only the first row of each file is shown. A quoted comma splits too: the 8 fields written
  // for K1 are listed as 9, with the quotes gone and the blank before 1/4 kept.
  write_inputs(lines({shipment_row("a", 52), shipment_row("b")}),
               "K1,\"Tornillo, 1/4\",UN,12.5,x,y,z,w\r\n" + line(item_row("K2")));

  ASSERT_TRUE(read());

  // Fields 4, 47 and 48 after the defaults; fields 1, 5 and 6 as in the file.
  std::string header_listing = "DEBEN SER 50 CAMPOS\r\n";
  for (int k = 1; k <= 52; ++k) {
    const std::string value = k == 4    ? "0003"
                              : k == 47 ? "P1"
                              : k == 48 ? "D2"
                              : k == 50 ? "K"
                                        : "a." + std::to_string(k);
    header_listing += listed(k, value);
  }
  const std::string item_listing =
      "DEBEN SER 8 CAMPOS\r\n"
      "01 -> K1\r\n02 -> Tornillo\r\n03 ->  1/4\r\n04 -> UN\r\n05 -> 12.5\r\n"
      "06 -> x\r\n07 -> y\r\n08 -> z\r\n09 -> w\r\n";
  EXPECT_EQ(notices.shown,
            (std::vector<ShownNotice>{{NoticeKind::warning, "ZORPCOTCABE.CSV", header_listing},
                                      {NoticeKind::warning, "ZORPCOTARTI.CSV", item_listing}}));
}

TEST(FieldListing, PositionsFromHundredOnAreStars) {
  EditableRow row;
  for (int k = 1; k <= 101; ++k) row.push_back("f" + std::to_string(k));
  const std::string listing = field_listing("DEBEN SER 50 CAMPOS", row);
  // The position has room for two digits; 100 and 101 do not fit and show as stars, but their
  // fields are still listed.
  EXPECT_TRUE(listing.starts_with("DEBEN SER 50 CAMPOS\r\n01 -> f1\r\n02 -> f2\r\n"));
  EXPECT_TRUE(listing.ends_with("98 -> f98\r\n99 -> f99\r\n** -> f100\r\n** -> f101\r\n"));
}

TEST(FieldListing, EmptyFieldsListedEmpty) {
  EXPECT_EQ(field_listing("DEBEN SER 8 CAMPOS", EditableRow{"", "x", ""}),
            "DEBEN SER 8 CAMPOS\r\n01 -> \r\n02 -> x\r\n03 -> \r\n");
}

struct LimitCase {
  const char* name;
  std::string header_file, items_file;  // bytes of zorpcotcabe.csv / zorpcotarti.csv
  std::string problem;                  // "" when the input is accepted; {in} is the input folder
};

std::string header_lines(const std::string& key, int rows = 2) {
  std::string text;
  for (int r = 1; r <= rows; ++r) text += line(shipment_row("h" + std::to_string(r), 50, key));
  return text;
}

std::vector<LimitCase> limit_cases() {
  const std::string short_shipment = line(shipment_row("s", 49));
  // Several rows show which problem wins. The header cut at 200 bytes has fewer than 50 fields,
  // yet the missing terminator is reported, not the count. Quotes do not protect a line break. An
  // item row's length matters only when its key begins with a shipment's key: K1 leaves X9 alone,
  // an empty key matches even an empty line, and keys A and B2 pass over B with 3 fields but catch
  // B21 with 5.
  return {
      {"EmptyHeaderFile", "", line(item_row("K")), "ARCHIVO SIN LINEAS: {in}zorpcotcabe.csv"},
      {"HeaderFileWithoutTerminator", line(shipment_row("a")).substr(0, 200) + "\n",
       line(item_row("K")), "LINEA 1 DE {in}zorpcotcabe.csv: SIN FIN DE LINEA CR LF"},
      {"LastItemWithoutTerminator", header_lines("K"), line(item_row("K1")) + "K2,x",
       "LINEA 2 DE {in}zorpcotarti.csv: SIN FIN DE LINEA CR LF"},
      {"LineBreakInsideAHeaderRow", header_lines("K", 1) + "a\nb\r\n", line(item_row("K")),
       "LINEA 2 DE {in}zorpcotcabe.csv: SALTO DE LINEA DENTRO DE LA LINEA"},
      {"QuotedTerminatorInAnItemRow", header_lines(""), "X,\"a\r\nb\",1,2,c,d,e\r\n",
       "LINEA 1 DE {in}zorpcotarti.csv: SALTO DE LINEA DENTRO DE LA LINEA"},
      {"FileOfOnlyAByteOrderMark", "\xEF\xBB\xBF", line(item_row("K")),
       "ARCHIVO SIN LINEAS: {in}zorpcotcabe.csv"},
      {"ShipmentRowOf49Fields", header_lines("K") + short_shipment, line(item_row("K")),
       "LINEA 3 DE {in}zorpcotcabe.csv: 49 CAMPOS, DEBEN SER AL MENOS 50"},
      {"EmptyLineInHeaderFile", header_lines("K", 1) + "\r\n" + header_lines("K", 1),
       line(item_row("K")), "LINEA 2 DE {in}zorpcotcabe.csv: 1 CAMPO, DEBEN SER AL MENOS 50"},
      {"EmptyItemsFile", header_lines("K"), "", "ARCHIVO SIN LINEAS: {in}zorpcotarti.csv"},
      {"MatchedItemRowOf6Fields", header_lines("K1"),
       lines({item_row("K1-1"), item_row("K1-2"), item_row("K1-3", 6)}),
       "LINEA 3 DE {in}zorpcotarti.csv: 6 CAMPOS, DEBEN SER AL MENOS 7"},
      {"EmptyKeyMatchesEmptyLine", header_lines(""), line(item_row("X")) + "\r\n",
       "LINEA 2 DE {in}zorpcotarti.csv: 1 CAMPO, DEBEN SER AL MENOS 7"},
      {"UnmatchedShortItemRowsAccepted", header_lines("K1"),
       line(item_row("K1-1", 7)) + "\r\n" + line(item_row("X9", 3)), ""},
      {"ShortItemMatchedByAnyShipmentsKey", header_lines("A", 1) + header_lines("B2", 1),
       lines({item_row("B", 3), item_row("A", 7), item_row("B21", 5)}),
       "LINEA 3 DE {in}zorpcotarti.csv: 5 CAMPOS, DEBEN SER AL MENOS 7"},
  };
}

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

class InputLimits : public InputStage, public ::testing::WithParamInterface<LimitCase> {};

std::string with_folder(std::string text, const std::string& folder) {
  // Replaces the first placeholder only, 4 being its length; the problem texts hold one at most.
  if (const auto at = text.find("{in}"); at != std::string::npos) text.replace(at, 4, folder);
  return text;
}

TEST_P(InputLimits, ReportedWithFileAndLineBeforeAnythingIsSent) {
  for (const bool silent : {false, true}) {
    SCOPED_TRACE(silent ? "silent" : "not silent");
    // Each pass gets its own error file, so that the second cannot be satisfied by a line the
    // first one wrote; the notices are cleared for the same reason.
    settings.error_file = dir.file(silent ? "silent.txt" : "zorpcoterro.txt");
    notices.shown.clear();
    settings.silent = silent;
    write_inputs(GetParam().header_file, GetParam().items_file);
    const std::string problem = with_folder(GetParam().problem, settings.input_dir);

    const bool accepted = read();

    if (problem.empty()) {
      EXPECT_TRUE(accepted);
      EXPECT_TRUE(notices.shown.empty());
      EXPECT_FALSE(exists(settings.error_file));
      continue;
    }
    EXPECT_FALSE(accepted);
    // Silence holds back the notice only; the error file gets the problem in both passes.
    const std::vector<ShownNotice> expected_notices =
        silent ? std::vector<ShownNotice>{}
               : std::vector<ShownNotice>{{NoticeKind::warning, "ZORPCOT 4.0", problem}};
    EXPECT_EQ(notices.shown, expected_notices);
    EXPECT_EQ(slurp(settings.error_file), problem + "\r\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, InputLimits, ::testing::ValuesIn(limit_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputStage, ProblemNamesTheShortFileWhenThatWasRead) {
  dir.write("zpcotcab.csv", line(shipment_row("a", 12)));
  dir.write("zorpcotarti.csv", line(item_row("K")));
  // No long-named header file exists here, so the short one is read, and the message must name the
  // file really used rather than the first one looked for.
  EXPECT_FALSE(read());
  EXPECT_EQ(slurp(settings.error_file), "LINEA 1 DE " + settings.input_dir +
                                            "zpcotcab.csv: 12 CAMPOS, DEBEN SER AL MENOS 50\r\n");
}

// The names in a folder, in order.
std::vector<std::string> folder_names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // The directory iterator gives no fixed order, so the names are sorted before they are compared
  // with a list.
  std::ranges::sort(names);
  return names;
}

TEST(InputLimitsInARun, RunEndsWithoutRequestFileOrConnection) {
  struct Case {
    std::string header_file, items_file, problem;  // {in} is the input folder
  };
  const Case cases[] = {
      {line(shipment_row("a", 30)), line(item_row("K")),
       "LINEA 1 DE {in}zorpcotcabe.csv: 30 CAMPOS, DEBEN SER AL MENOS 50"},
      {header_lines("K"), "", "ARCHIVO SIN LINEAS: {in}zorpcotarti.csv"},
      {header_lines("K"), line(item_row("K", 2)),
       "LINEA 1 DE {in}zorpcotarti.csv: 2 CAMPOS, DEBEN SER AL MENOS 7"},
  };
  for (const Case& c : cases) {
    // The folders are new for each case, so whatever is found in out or temp comes from this run.
    TempDir dir;
    const std::string in = dir.mkdir("in") + kDirectorySeparator;
    const std::string out = dir.mkdir("out") + kDirectorySeparator;
    const std::string temp = dir.mkdir("temp");
    dir.write("in/zorpcotcabe.csv", c.header_file);
    dir.write("in/zorpcotarti.csv", c.items_file);
    test::FakePlatform fake({{"ZORPCOT_CONFIG", test::write_installation(dir)}, {"temp", temp}});
    const std::string problem = with_folder(c.problem, in);

    const RunResult result = run(Secret("0,B,,,N," + in + "," + out + ",N"), fake.platform, "");

    EXPECT_EQ(result.outcome, RunOutcome::input_refused) << problem;
    EXPECT_EQ(fake.notices.shown,
              (std::vector<ShownNotice>{{NoticeKind::warning, "ZORPCOT 4.0", problem}}));
    // The results and error files, and the lock file of the run's turn, left in place.
    EXPECT_EQ(folder_names(out),
              (std::vector<std::string>{"zorpcot.jsonl", "zorpcot.lock", "zorpcoterro.txt"}));
    EXPECT_EQ(slurp(out + "zorpcoterro.txt"), problem + "\r\n");
    EXPECT_TRUE(folder_names(temp).empty()) << "a request file was written";
  }
}

}  // namespace
}  // namespace zorpcot
