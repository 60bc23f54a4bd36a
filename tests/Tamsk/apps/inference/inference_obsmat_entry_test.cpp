// The two-way table's ObsMat editor edits its cells on the entry line: what
// the line held before the editor opened comes back when it closes.
#include "Tamsk/apps/inference/inference_numeric_view.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/complex_matrix/matrix_record.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/Tamsk/apps/inference/inference_view_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace inference_obsmat_entry_test {

using namespace inference;

namespace {

class InferenceObsMatEntryTest : public InferenceViewTest {
protected:
    void OpenTwoWay()
    {
        Choose(MethodChi2, 0, AltLess);
        Data().SetChi2Kind(Chi2TwoWayTest);
        ShowView(2);
    }
    double ObsElement(int i)
    {
        const TVexaObj *obs = Data().matrices[MatrixObs];
        TBcdReal r{};
        UnpackCompactReal(MatrixWords(MatrixOf(obs))[i], &r);
        return RealToDouble(&r);
    }
};

TEST_F(InferenceObsMatEntryTest, TheEntryLineComesBackAfterTheEditorClosed)
{
    CCommandLine *line = SystemCommandLine();
    ASSERT_NE(line, nullptr);
    line->SetText(u"12+34");
    line->SetCursor(3);
    OpenTwoWay();
    ASSERT_NE(CurrentDataEditor(), nullptr);
    ASSERT_EQ(g_desktop->Focus(), CurrentDataEditor());
    // The editor starts on an empty line and a cell takes what is typed.
    EXPECT_TRUE(line->IsEmpty());
    queue.PostText(nullptr, u"5", 0, 0);
    Drain();
    Key(kKeyEnter);
    EXPECT_EQ(ObsElement(0), 5);

    // Leaving the view closes the editor and gives the line back.
    ShowView(1);
    EXPECT_EQ(CurrentDataEditor(), nullptr);
    EXPECT_EQ(std::u16string(line->Text()), u"12+34");
    EXPECT_EQ(line->GetCursor(), 3);

    // Opened and closed again, nothing is given back twice.
    line->SetText(u"7");
    OpenTwoWay();
    EXPECT_TRUE(line->IsEmpty());
    ShowView(1);
    EXPECT_EQ(std::u16string(line->Text()), u"7");
}

} // namespace

} // namespace inference_obsmat_entry_test
