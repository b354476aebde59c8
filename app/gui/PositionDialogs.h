#pragma once

#include "platform/gui/ExchangeDialog.h"

#include <string>
#include <vector>

class wxGrid;
class wxGridEvent;

// "Save Position": the file to write and the position's title.
class dSavePosition final : public platform::ExchangeDialog
{
public:
    enum
    {
        IdTitle = 1018,
        IdFileName = 1022,
        IdBrowse = 1023,
    };

    explicit dSavePosition(wxWindow* parent);

    // As saved by "Save": the file name as typed or browsed to (see
    // PositionFilePath), never empty.
    const std::string& GetFileName() const { return fileName_; }
    const std::string& GetPositionTitle() const { return title_; }

    // "Save" refuses an empty file name and keeps the dialog open.
    bool TransferDataFromWindow() override;

private:
    void OnBrowse(wxCommandEvent& event);

    std::string fileName_;
    std::string title_;
};

// "Load Position": the position files of the open layout in one folder, by
// title; "Load", or a double click on a row, chooses that one.
class dLoadPosition final : public platform::ExchangeDialog
{
public:
    enum
    {
        IdShowAll = 1041,
        IdBrowseFolder = 1023,
        IdGrid = 1234,
    };

    dLoadPosition(wxWindow* parent, std::string layoutTitle, std::string folder);

    // Empty when none was chosen.
    const std::string& GetChosenFile() const { return chosenFile_; }
    const std::string& GetFolder() const { return folder_; }
    wxGrid& GetGrid() const { return *grid_; }

private:
    void Fill();
    void OnShowAll(wxCommandEvent& event);
    void OnBrowseFolder(wxCommandEvent& event);
    void OnLoad(wxCommandEvent& event);
    void OnRowDoubleClick(wxGridEvent& event);
    void OnGridSize(wxSizeEvent& event);

    std::string layoutTitle_;
    std::string folder_;
    std::string chosenFile_;
    // The path of each row as listed: the file system's bytes, which the
    // grid's text would not keep.
    std::vector<std::string> paths_;
    wxGrid* grid_ = nullptr;
};
