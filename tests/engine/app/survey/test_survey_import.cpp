// The survey's import of a whole CIF: every block that holds a cell, in file order; a file
// without such a block, or one that cannot be parsed, as one failure.
#include <gtest/gtest.h>

#include "cif/cif_import.h"

namespace dravo::cif {
namespace {

const std::string kData = DRAVO_SOURCE_DIR "/tests/engine/cif/data/";

TEST(SurveyImport, EveryBlockWithACellInFileOrder) {
  struct Case {
    const char* file;
    std::vector<std::string> blocks;  // with a record; "!name": the block fails
  };
  const Case cases[] = {
      {"two_structures.cif", {"halite", "sylvite"}},
      {"publication_and_structure.cif", {"pyrite"}},  // the publication block has no cell
      {"quartz_p3221.cif", {"quartz_p3221"}},
      {"broken/no_cell.cif", {"!no_cell"}},           // no block with a cell: the first says why
      {"broken/unknown_symbol.cif", {"!unknown_symbol"}},
  };
  for (const Case& c : cases) {
    const auto file = importCifFileBlocks(kData + c.file, RecordChoices{});
    ASSERT_TRUE(std::holds_alternative<std::vector<CifBlock>>(file)) << c.file;
    std::vector<std::string> blocks;
    for (const CifBlock& b : std::get<std::vector<CifBlock>>(file)) {
      const auto* failure = std::get_if<CifFailure>(&b.result);
      blocks.push_back((failure ? "!" : "") + b.name);
      EXPECT_TRUE(!failure || failure->message.find(b.name) != std::string::npos) << failure->message;
    }
    EXPECT_EQ(blocks, c.blocks) << c.file;
  }
}

TEST(SurveyImport, TheSameRecordAsTheImportOfTheBlockByName) {
  const auto file = importCifFileBlocks(kData + "two_structures.cif", RecordChoices{});
  for (const CifBlock& b : std::get<std::vector<CifBlock>>(file)) {
    ImportRequest request;
    request.block = b.name;
    const ImportResult single = importCifFile(kData + "two_structures.cif", request);
    EXPECT_EQ(inputText(std::get<CifImport>(b.result)), inputText(std::get<CifImport>(single)));
  }
}

TEST(SurveyImport, AFileThatCannotBeReadOrParsedIsOneFailure) {
  for (const char* file : {"broken/parse_error.cif", "broken/empty.cif", "no_such_file.cif", "broken"}) {
    const auto result = importCifFileBlocks(kData + file, RecordChoices{});
    ASSERT_TRUE(std::holds_alternative<CifFailure>(result)) << file;
    EXPECT_FALSE(std::get<CifFailure>(result).message.empty());
  }
}

}  // namespace
}  // namespace dravo::cif
