/*
 * A text control for model files that keeps the library's record of the model at the caret, and an
 * optional preview window, in step with the text. Edits and caret moves both end in
 * ParseDocumentModel, which takes the block at the caret, rereads it and refreshes the preview;
 * edits get there through a deferred call. While a whole text is swapped in, loading_ keeps the
 * event handlers from taking it for an edit. Colouring works line by line on the control's request
 * and stores a brace state with each line.
 */
#include "editor/gui/ModelsmithyView.h"

#include "editor/LineColour.h"
#include "editor/ModelBlock.h"
#include "editor/ModelFile.h"
#include "editor/ModelKind.h"
#include "editor/ModelReread.h"
#include "editor/ModelTextEdits.h"
#include "editor/SelectionEdits.h"
#include "editor/StripSkinner.h"
#include "editor/gui/ConverterDialog.h"
#include "editor/gui/D3DPreview.h"
#include "editor/preview/FillOutline.h"
#include "platform/core/Host.h"
#include "platform/core/Strings.h"
#include "platform/gui/ScreenFit.h"
#include "platform/gui/WxText.h"

#include <algorithm>

CModelsmithyView::CModelsmithyView(wxWindow* parent) : wxStyledTextCtrl(parent, wxID_ANY), lines_(*this)
{
    SetUpStyles();
    SetWrapMode(wxSTC_WRAP_NONE);
    Bind(wxEVT_STC_STYLENEEDED, &CModelsmithyView::OnStyleNeeded, this);
    Bind(wxEVT_STC_CHARADDED, &CModelsmithyView::OnCharAdded, this);
    Bind(wxEVT_STC_MODIFIED, &CModelsmithyView::OnModified, this);
    Bind(wxEVT_KEY_UP, &CModelsmithyView::OnKeyUp, this);
    Bind(wxEVT_STC_UPDATEUI, &CModelsmithyView::OnUpdateUi, this);
    // The find dialog has this view as its parent and sends its events here; one handler tells
    // them apart by type.
    Bind(wxEVT_FIND, &CModelsmithyView::OnFind, this);
    Bind(wxEVT_FIND_NEXT, &CModelsmithyView::OnFind, this);
    Bind(wxEVT_FIND_REPLACE, &CModelsmithyView::OnFind, this);
    Bind(wxEVT_FIND_REPLACE_ALL, &CModelsmithyView::OnFind, this);
    Bind(wxEVT_FIND_CLOSE, &CModelsmithyView::OnFind, this);
}

CModelsmithyView::~CModelsmithyView()
{
    // The preview's parent is the top-level window, not this view, so it would otherwise stay open
    // with an owner that is gone.
    ClosePreview();
}

void CModelsmithyView::SetUpStyles()
{
    const wxFont font(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE));
    StyleSetFont(wxSTC_STYLE_DEFAULT, font);
    // This copies the default style to every other style, so the font must be set before it and
    // the line colours after it.
    StyleClearAll();
    for (int n = 0; n < LineColourCount; ++n)
    {
        const LineRgb rgb = RgbOf(static_cast<LineColour>(n));
        StyleSetForeground(n, wxColour(rgb.red, rgb.green, rgb.blue));
    }
    // Our colouring is the lexer: the control asks for the lines it shows.
    SetLexer(wxSTC_LEX_CONTAINER);
    SetTabWidth(8);
    SetUseTabs(true);
    SetMarginWidth(1, 0);
}

int CModelsmithyView::LineReader::LineCount() const
{
    return control_.GetLineCount();
}

std::string CModelsmithyView::LineReader::LineText(int line) const
{
    // A line outside the text reads as empty, so callers may ask for the line after the last one.
    if (line < 0 || line >= control_.GetLineCount())
        return {};
    return platform::FromWx(control_.GetLineText(line));
}

bool CModelsmithyView::OpenFile(const std::filesystem::path& file)
{
    // The file is read before the control is touched, so a failure leaves the open text, path and
    // modified mark as they were.
    const std::optional<ModelFileText> text = ReadModelFile(file);
    if (!text)
    {
        platform::ShowMessage("Can't open file " + platform::FileNameInText(file.string()));
        return false;
    }
    loading_ = true;
    SetEOLMode(text->crlf ? wxSTC_EOL_CRLF : wxSTC_EOL_LF);
    SetText(wxString::FromUTF8(text->utf8));
    // Without this, undo could take the freshly loaded text away again.
    EmptyUndoBuffer();
    loading_ = false;
    modified_ = false;
    path_ = file;
    // The caret goes to the start first, so that the model asked for keeps
    // the line it is found on.
    GotoPos(0);
    FindModelInText();
    return true;
}

bool CModelsmithyView::SaveFile(const std::filesystem::path& file)
{
    // An empty argument means the document's own path. An untitled document has none either, and
    // then the save fails with the message below.
    const std::filesystem::path target = file.empty() ? path_ : file;
    const std::string utf8(GetText().utf8_str());
    std::string error;
    if (target.empty() || !WriteModelFile(target, utf8, &error))
    {
        platform::ShowMessage("Can't save file " + platform::FileNameInText(target.string()) +
                              (error.empty() ? "" : "\n" + error));
        return false;
    }
    // Path and mark change only after a successful write, so a failed save under a new name keeps
    // the old one.
    path_ = target;
    modified_ = false;
    // The path gives the models' kind, and every model of the file new to
    // the library is listed, wherever the caret stands, so that the preview
    // shows it.
    ListSavedModels(GetModelKind(), platform::Utf8ToCp1252(utf8), path_);
    ParseDocumentModel();
    return true;
}

// Both controls then hold one document, including its undo record, and each gets its own event for
// an edit in either. Path and modified mark are copies in each view, so after one view saves, the
// other has to be told through TakeSavedState.
void CModelsmithyView::ShareTextOf(CModelsmithyView& other)
{
    loading_ = true;
    SetDocPointer(other.GetDocPointer());
    loading_ = false;
    path_ = other.path_;
    modified_ = other.modified_;
    GotoPos(other.GetCurrentPos());
}

void CModelsmithyView::TakeSavedState(const CModelsmithyView& saved)
{
    path_ = saved.path_;
    modified_ = false;
}

wxString CModelsmithyView::GetTitleText() const
{
    return path_.empty() ? wxString("Untitled") : platform::PathToWx(path_.filename().string());
}

int CModelsmithyView::GetModelKind() const
{
    return ModelKind(path_.string());
}

void CModelsmithyView::FindModelInText()
{
    if (GotoModelName.empty())
        return;
    const std::optional<int> line = FindModelLine(platform::FromWx(GetText()), GotoModelName);
    // The request is used up by the first file searched, whether or not the name is found, so that
    // a later file doesn't jump to it.
    GotoModelName.clear();
    if (!line)
        return;
    SetSelection(PositionFromLine(*line), GetLineEndPosition(*line));
    EnsureCaretVisible();
}

// Setting modelName_ here also quiets OnUpdateUi, which parses again only when the name at the
// caret differs from it. The library rereads the block before the scene is told to show the model.
void CModelsmithyView::ParseDocumentModel()
{
    const ModelBlock block = ModelBlockAtLine(lines_, GetCurrentLine());
    modelName_ = block.name;
    RereadModel(GetModelKind(), block.name, block.text);
    if (preview_)
    {
        preview_->Scene().ShowModel(modelName_, GetModelKind());
        preview_->Refresh(false);
    }
}

// Hands the open preview window over from another view instead of making a new one. It does
// nothing when this view already has a preview or the other has none.
void CModelsmithyView::TakePreviewOf(CModelsmithyView& other)
{
    if (preview_ || !other.preview_)
        return;
    preview_ = other.preview_.get();
    // The other view must let go of the window, or its destructor would close it.
    other.preview_ = nullptr;
    preview_->SetOwner(this);
    ParseDocumentModel();
}

void CModelsmithyView::ColourLines(int first, int endPosition)
{
    const int last = LineFromPosition(endPosition);
    const int count = GetLineCount();
    // A line's state tells whether the text is still inside braces after that line, so the line
    // before the first one gives the starting value.
    bool inside = first > 0 && GetLineState(first - 1) != 0;
    for (int line = std::max(first, 0); line < count; ++line)
    {
        const int start = PositionFromLine(line);
        const int end = line + 1 < count ? PositionFromLine(line + 1) : GetLength();
        const std::optional<LineColour> colour = ColourOfLine(lines_.LineText(line), inside);
        // A line for which no colour is given keeps the style it starts with.
        const int style = colour ? static_cast<int>(*colour) : GetStyleAt(start);
        StartStyling(start);
        SetStyling(end - start, style);
        const bool wasInside = GetLineState(line) != 0;
        SetLineState(line, inside ? 1 : 0);
        // Past the lines asked for, go on only while the brace state that
        // reaches the next line has changed.
        if (line >= last && wasInside == inside)
            break;
    }
}

void CModelsmithyView::OnStyleNeeded(wxStyledTextEvent& event)
{
    // Styling may have stopped in mid-line, so colouring starts again from the beginning of that
    // line.
    ColourLines(LineFromPosition(GetEndStyled()), event.GetPosition());
}

void CModelsmithyView::OnCharAdded(wxStyledTextEvent& event)
{
    const int key = event.GetKey();
    // With CRLF line ends the control reports both characters; acting on the line feed alone keeps
    // the indent from being added twice. A carriage return counts only where it is the whole line
    // end.
    const bool newLine = key == '\n' || (key == '\r' && GetEOLMode() == wxSTC_EOL_CR);
    const int line = GetCurrentLine();
    if (newLine && line > 0)
    {
        const std::string above = lines_.LineText(line - 1);
        const std::string_view indent = LeadingIndent(above);
        if (!indent.empty())
            AddText(platform::ToWx(std::string(indent)));
    }
    AfterTyping();
}

void CModelsmithyView::OnKeyUp(wxKeyEvent& event)
{
    // These keys add no character, so OnCharAdded never sees them.
    if (event.GetKeyCode() == WXK_DELETE || event.GetKeyCode() == WXK_BACK)
        AfterTyping();
    event.Skip();
}

void CModelsmithyView::OnUpdateUi(wxStyledTextEvent& event)
{
    event.Skip();
    // The caret went over to another model: the library record and the
    // preview take that one.
    if (!loading_ && (event.GetUpdated() & wxSTC_UPDATE_SELECTION) != 0 &&
        ModelNameAtLine(lines_, GetCurrentLine()) != modelName_)
        ParseDocumentModel();
}

void CModelsmithyView::OnModified(wxStyledTextEvent& event)
{
    event.Skip();
    // Colouring raises this event as well, for styles and line states. Only inserted or deleted
    // text counts, or merely showing a file would mark it modified.
    if (loading_ || (event.GetModificationType() & (wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT)) == 0)
        return;
    modified_ = true;
    // Every edit, whether typed, pasted by key or undone, reads the model
    // anew once the control has finished with it; a burst of edits reads
    // it once.
    if (!parsePending_)
    {
        parsePending_ = true;
        CallAfter(
            [this]
            {
                // Cleared before parsing, so that an edit arriving from here on queues a new
                // parse.
                parsePending_ = false;
                ParseDocumentModel();
            });
    }
}

void CModelsmithyView::AfterTyping()
{
    // The control finishes its own undo record of the key first.
    CallAfter([this] { EmptyUndoBuffer(); });
}

void CModelsmithyView::CutText()
{
    Cut();
    EmptyUndoBuffer();
}

void CModelsmithyView::PasteText()
{
    Paste();
    EmptyUndoBuffer();
}

void CModelsmithyView::UndoEdit()
{
    Undo();
    EmptyUndoBuffer();
}

void CModelsmithyView::CleanFile()
{
    const std::string text = platform::FromWx(GetText());
    const std::string cleaned = CleanModelText(text);
    // A text that is already clean is left untouched and so isn't marked modified.
    if (cleaned == text)
        return;
    const int caret = GetCurrentPos();
    SetTargetRange(0, GetLength());
    ReplaceTarget(platform::ToWx(cleaned));
    EmptyUndoBuffer();
    // Cleaning can shorten the text: a caret at 500 in a text cut to 420 goes to 420.
    GotoPos(std::min(caret, GetLength()));
}

bool CModelsmithyView::CanStripSkinner()
{
    const int line = GetCurrentLine();
    // The leading colons pick the free function; without them the name would mean this method. On
    // the last line the second text is empty.
    return ::CanStripSkinner(lines_.LineText(line), lines_.LineText(line + 1));
}

void CModelsmithyView::StripSkinner()
{
    const int selectionStart = GetSelectionStart();
    const int selectionEnd = GetSelectionEnd();
    // All replacements are worked out from the unchanged text before the first one is applied.
    const std::vector<LineReplacement> lines = ::StripSkinner(
        lines_, LineFromPosition(selectionStart), [] { platform::ShowMessage("Not implemented"); });
    if (lines.empty())
        return;
    for (const LineReplacement& replacement : lines)
        ReplaceLine(replacement.line, replacement.text);
    EmptyUndoBuffer();
    SetSelection(std::min(selectionStart, GetLength()), std::min(selectionEnd, GetLength()));
}

void CModelsmithyView::ReplaceLine(int line, const std::string& cp1252)
{
    // The range leaves out the line end, so the line break survives. Positions are looked up anew
    // on each call, as an earlier replacement may have shifted the text.
    SetTargetRange(PositionFromLine(line), GetLineEndPosition(line));
    ReplaceTarget(platform::ToWx(cp1252));
}

void CModelsmithyView::ShowFind()
{
    ShowFindDialog(false);
}

void CModelsmithyView::ShowReplace()
{
    ShowFindDialog(true);
}

void CModelsmithyView::ShowFindDialog(bool replace)
{
    // The old dialog goes first, so a view has one find or replace dialog at a time.
    if (findDialog_)
        findDialog_->Destroy();
    // A search without the down flag runs upwards, so downwards is set when no flags are there.
    if (findData_.GetFlags() == 0)
        findData_.SetFlags(wxFR_DOWN);
    // Only a selection within one line is offered as the text to find; otherwise the previous
    // search text stays.
    if (!GetSelectedText().empty() && GetSelectedText().Find('\n') == wxNOT_FOUND)
        findData_.SetFindString(GetSelectedText());
    findDialog_ = new wxFindReplaceDialog(this, &findData_, replace ? "Replace" : "Find",
                                          replace ? wxFR_REPLACEDIALOG : 0);
    platform::FitToDisplay(*findDialog_);
    findDialog_->Show();
}

void CModelsmithyView::OnFind(wxFindDialogEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_FIND_CLOSE)
    {
        if (findDialog_)
            findDialog_->Destroy();
        return;
    }
    int flags = 0;
    if ((event.GetFlags() & wxFR_MATCHCASE) != 0)
        flags |= wxSTC_FIND_MATCHCASE;
    if ((event.GetFlags() & wxFR_WHOLEWORD) != 0)
        flags |= wxSTC_FIND_WHOLEWORD;
    SetSearchFlags(flags);
    const wxString find = event.GetFindString();
    if (find.empty())
        return;
    if (type == wxEVT_FIND_REPLACE_ALL)
    {
        SetTargetRange(0, GetLength());
        while (SearchInTarget(find) != -1)
        {
            ReplaceTarget(event.GetReplaceString());
            // The search goes on behind the inserted text, so a replacement that contains the
            // search text isn't matched again: replacing "a" by "aa" in "aba" gives "aabaa" and
            // ends.
            SetTargetRange(GetTargetEnd(), GetLength());
        }
        EmptyUndoBuffer();
        return;
    }
    if (type == wxEVT_FIND_REPLACE)
    {
        SetTargetRange(GetSelectionStart(), GetSelectionEnd());
        // The selection is replaced only if it is exactly a match under the current flags. Either
        // way the code goes on to look for the next match, so the first Replace may just select
        // one.
        if (GetSelectionStart() != GetSelectionEnd() && SearchInTarget(find) == GetSelectionStart() &&
            GetTargetEnd() == GetSelectionEnd())
        {
            ReplaceTarget(event.GetReplaceString());
            SetSelection(GetTargetEnd(), GetTargetEnd());
            EmptyUndoBuffer();
        }
    }
    const bool down = (event.GetFlags() & wxFR_DOWN) != 0;
    // A target that ends before it starts makes the control search backwards. Starting from the
    // selection's edge in the search direction keeps the present match from being found again; the
    // search doesn't wrap round, but beeps.
    if (down)
        SetTargetRange(GetSelectionEnd(), GetLength());
    else
        SetTargetRange(GetSelectionStart(), 0);
    if (SearchInTarget(find) == -1)
    {
        platform::CurrentHost().Beep();
        return;
    }
    SetSelection(GetTargetStart(), GetTargetEnd());
    EnsureCaretVisible();
}

void CModelsmithyView::ToggleConverter()
{
    if (converter_)
    {
        converter_->Destroy();
        // Clearing the pointer lets the next toggle make a new converter.
        converter_ = nullptr;
        return;
    }
    converter_ = new dConverter(this);
    platform::FitToDisplay(*converter_);
    converter_->Show();
}

void CModelsmithyView::TogglePreview()
{
    if (preview_)
    {
        ClosePreview();
        return;
    }
    // A parse may still be pending after an edit, so the name and the library record are brought
    // up to date before the preview is made with them.
    ParseDocumentModel();
    preview_ = new D3DPreview(this, wxGetTopLevelParent(this), modelName_, GetModelKind());
    platform::ShowFitted(*preview_);
    preview_->Refresh(false);
}

void CModelsmithyView::ClosePreview()
{
    if (!preview_)
        return;
    // The window may be deleted later than Destroy is called, so it must first forget this view.
    preview_->DetachOwner();
    preview_->Destroy();
    preview_ = nullptr;
}

void CModelsmithyView::DrawSelectionOverlay(dxD3DApp& dx, float modelLength)
{
    // Without a selection the outlines are those of the caret's line.
    const wxString selected =
        GetSelectionStart() != GetSelectionEnd() ? GetSelectedText() : GetLine(GetCurrentLine());
    DrawFillOutlines(dx, SelectedFillCorners(platform::FromWx(selected), modelLength));
}
