// The three pages fit the smallest page rectangle of the main view in both languages, so
// the layouts never squeeze controls over each other.
#include "page_fixture.h"
#include "ui/app/ids.h"
#include "ui/output/comp_page.h"
#include "ui/output/delay_page.h"
#include "ui/output/output_page.h"

namespace rb482::test {
namespace {

using LayoutTest = PageFixture;

TEST_F(LayoutTest, PagesFitTheSmallestPageRectangle) {
  for (int lang : {0, 1}) {
    dev_.language = lang;
    ASSERT_TRUE(lang_.Load(lang));
    for (int tpl : {int(kTplOutput), int(kTplDelay), int(kTplComp)}) {
      EditorPage* page = tpl == kTplOutput  ? static_cast<EditorPage*>(Make<OutputPage>(4))
                         : tpl == kTplDelay ? static_cast<EditorPage*>(Make<DelayPage>())
                                            : static_cast<EditorPage*>(Make<CompPage>());
      const QSize need = page->minimumSizeHint();
      EXPECT_LE(need.width(), kPageMinWidth) << tpl << " lang " << lang;
      EXPECT_LE(need.height(), kPageMinHeight) << tpl << " lang " << lang;
      page->resize(kPageMinWidth, kPageMinHeight);
      if (qEnvironmentVariableIsSet("RB482_SHOT_DIR")) {
        QTest::qWait(30);
        page->grab().save(QString("%1/min_%2_%3.png")
                              .arg(qEnvironmentVariable("RB482_SHOT_DIR"))
                              .arg(tpl)
                              .arg(lang));
      }
    }
  }
}

}  // namespace
}  // namespace rb482::test
