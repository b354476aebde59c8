#pragma once

#include "platform/gui/ExchangeDialog.h"

#include <string>

// "Save Differential": the layout to compare the open one with, and the
// differential file to write.
class dSaveDelta final : public platform::ExchangeDialog
{
public:
    enum
    {
        IdDifferential = 1022,
        IdBrowseDifferential = 1023,
        IdReference = 1024,
        IdBrowseReference = 1025,
    };

    dSaveDelta(wxWindow* parent, const std::string& referencePath);

    // The two paths as saved by "Save": names of the file system, as typed
    // or browsed to.
    const std::string& GetReferencePath() const { return referencePath_; }
    const std::string& GetDifferentialPath() const { return differentialPath_; }

    bool TransferDataFromWindow() override;

private:
    void OnBrowseReference(wxCommandEvent& event);
    void OnBrowseDifferential(wxCommandEvent& event);

    std::string referencePath_;
    std::string differentialPath_;
};

// "Load Differential": the differential file to merge into the open layout.
class dLoadDelta final : public platform::ExchangeDialog
{
public:
    enum
    {
        IdDifferential = 1022,
        IdBrowse = 1023,
    };

    explicit dLoadDelta(wxWindow* parent);

    // As saved by "Load".
    const std::string& GetDifferentialPath() const { return differentialPath_; }

    bool TransferDataFromWindow() override;

private:
    void OnBrowse(wxCommandEvent& event);

    std::string differentialPath_;
};
