// Feeds the Inference reader with arbitrary records behind a good app file
// header. Whatever the records hold, the lists keep at most 999 items with
// arrays of their size, the matrices are real ones, every computation runs
// without reading past any array, and once saved and settled the file loads
// and saves again unchanged.
#include "Tamsk/apps/inference/inference_app.h"
#include "Tamsk/apps/inference/inference_compute.h"
#include "Tamsk/apps/inference/inference_state.h"
#include "Tamsk/numbers/complex_matrix/matrix_record.h"
#include "Tamsk/system/apps/app_table.h"
#include "fuzz/apps/app_file_support.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using fuzz::Check;

std::vector<std::uint8_t> LoadAndSave(const std::string &path)
{
    return fuzz::LoadCheckSave(path, [](CApp *app) {
        inference::TInferAppData *data = inference::DataOf(app);
        Check(data != nullptr, "the app's data is made");
        std::uint64_t sum = 0;
        for (const TStatColumn &list : data->lists) {
            Check(list.count <= inference::ListMaxItems, "a list holds at most 999 items");
            Check((list.count == 0) == (list.elements == nullptr), "a null array goes with count 0");
            // The sanitizer watches these reads of every list's items.
            for (std::uint32_t i = 0; i < list.count; ++i)
                sum += list.elements[i];
        }
        for (int m = 0; m < inference::MatrixCount; ++m) {
            const TVexaMatrice *matrix = data->Matrix(m);
            if (!matrix)
                continue;
            Check(!IsComplexMatrix(matrix), "a matrix is real");
            for (std::uint32_t i = 0; i < MatrixItemCount(matrix); ++i)
                sum += MatrixWords(matrix)[i];
        }
        (void)sum;
        inference::ComputeCurrent(*data);
        inference::ComputeInference(*data);
        inference::ComputeChi2GOF(*data);
        inference::ComputeChi2TwoWay(*data);
        inference::ComputeMeanResponse(*data);
        inference::ComputeRegressionInterval(*data);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string &path = fuzz::FuzzedAppFile("fuzz_inference_app_file", InstallInferenceApp);
    fuzz::WriteAppFile(path, AppInference, data, size);
    fuzz::CheckSettles(path, LoadAndSave);
    return 0;
}
