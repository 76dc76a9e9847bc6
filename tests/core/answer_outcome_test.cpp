// A shipment's verdict, which the output lines, the receipt and the results file all follow.
#include "core/answer_outcome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorpcot {
namespace {

const ShipmentError kRejection{"5", "DOMICILIO DE DESTINO INVALIDO", false};
// One such error among several is enough to turn a shipment that was not accepted from rejected
// into reprocessed, which grants the COT.
const ShipmentError kReprocessed{"17", "REMITO YA INFORMADO", true};

struct VerdictCase {
  std::string label;  // the test's name
  bool accepted;
  // When false, with no acceptance and no errors, the verdict is incomplete; the same shipment
  // with true here is rejected.
  bool complete;
  std::vector<ShipmentError> errors;
  ShipmentVerdict verdict;
  bool grants_cot;
};

// Acceptance outweighs errors: a processed shipment that also carries kRejection stays accepted.
const VerdictCase kCases[] = {
    {"processed", true, true, {}, ShipmentVerdict::accepted, true},
    {"processed_with_errors", true, true, {kRejection}, ShipmentVerdict::accepted, true},
    {"code_17", false, true, {kReprocessed}, ShipmentVerdict::reprocessed, true},
    {"code_17_after_a_rejection", false, true, {kRejection, kReprocessed},
     ShipmentVerdict::reprocessed, true},
    {"rejection", false, true, {kRejection}, ShipmentVerdict::rejected, false},
    {"not_processed_without_errors", false, true, {}, ShipmentVerdict::rejected, false},
    {"cut_off", false, false, {}, ShipmentVerdict::incomplete, false},
};

class VerdictTest : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(VerdictTest, FollowsProcessingErrorsAndCompleteness) {
  const VerdictCase& c = GetParam();
  const ShipmentOutcome shipment{"091R000100736001", c.accepted, "2024123456789012", c.errors,
                                 c.complete};
  EXPECT_EQ(verdict(shipment), c.verdict);
  EXPECT_EQ(grants_cot(verdict(shipment)), c.grants_cot);
}

// GoogleTest builds the test names from the labels, so each label must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Shipments, VerdictTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace zorpcot
