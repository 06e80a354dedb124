// An update view that keeps everything the jobs show, in order.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "desk/update/update_view.h"

namespace update_test {

// Each view call is appended to its own vector, and HideProgress is only counted. Nothing is ever
// cleared, so tests compare the whole sequence after a job.
class CRecordingUpdateView : public update::IUpdateView {
public:
    void SetHeaderText(const std::string& text) override { headers.push_back(text); }
    void SetStatusText(const std::string& text) override { statuses.push_back(text); }
    void SetProgress(int position) override { positions.push_back(position); }
    void HideProgress() override { ++hides; }

    // Returns an empty string when no status was shown, so tests can print it in a failure message
    // without checking first.
    std::string LastStatus() const { return statuses.empty() ? std::string() : statuses.back(); }
    bool Showed(const std::string& status) const {
        // True if the status appeared at any point, not only as the last one.
        return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
    }

    std::vector<std::string> headers;
    std::vector<std::string> statuses;
    std::vector<int> positions;
    int hides = 0;
};

}  // namespace update_test
