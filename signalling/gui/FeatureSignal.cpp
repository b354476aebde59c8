/*
 * Builds the property pages for signals and point indicators and returns a closer that hands the
 * edited values back. AddSignalPage picks the page by the feature's class, fills it from OpenPage
 * and adds it to the sheet. While the sheet is open, edits stay in the page's own record or name.
 * The closer passes them to ClosePage together with the OK or Cancel result, so the feature
 * decides what to keep.
 */
#include "app/TrackDoc.h"
#include "features/gui/KindPages.h"
#include "library/SignalList.h"
#include "library/gui/TypePickers.h"
#include "platform/core/Strings.h"
#include "platform/gui/ModalRunner.h"
#include "render/CachedModel.h"
#include "render/NodePreview.h"
#include "render/TrackView.h"
#include "signalling/PointIndicator.h"
#include "signalling/Signal.h"
#include "signalling/SignalPage.h"
#include "signalling/gui/EditScriptDialog.h"

namespace
{

// "Signal".
class dFeatureSignal final : public dFeaturePageBase
{
public:
    enum
    {
        IdId = 1022,
        IdType = 1023,
        IdTypeName = 1025,
        IdChange = 1036,
        IdScript = 1038,
        IdControlled = 1041,
        IdAwsRamp = 1042,
        IdHold = 1044,
        IdBlockIntermediate = 1046,
        IdShunt = 1048,
        IdTrafficLight = 1049,
        IdApproachControl = 1050,
        IdApproachShunt = 1051,
        IdApproachJunction = 1052,
        IdHidden = 1054,
        IdFourAspect = 1073,
        IdK3Exempt = 1075,
        IdStop = 1076,
        IdLockThrough = 1077,
        IdDistant = 1078,
        IdSection = 1079,
        IdSemaphore = 1152,
        IdRepeater = 1153,
        IdPhase = 1213,
        IdLinkWithTrackCircuit = 1214,
        IdPermissive = 1216,
    };

    // The record is moved into values before the body runs, because the controls are set up with
    // its fields. Code that needs the record must use values, as the parameter has been moved
    // from.
    dFeatureSignal(wxWindow* parent, const FeaturePagePlace& place, SignalPage record)
        : dFeaturePageBase(parent, "Signal", place), values(std::move(record))
    {
        AddText(IdTypeName, "Type", values.typeName);
        AddButton(IdType, "Type", [this] { ChooseType(); });
        AddCheck(IdControlled, "Controlled", values.controlled);
        AddCheck(IdHold, "Hold Signal", values.hold);
        AddCheck(IdShunt, "Shunt Signal", values.shunt);
        AddCheck(IdHidden, "Hidden", values.hidden);
        AddCheck(IdFourAspect, "Four Aspect", values.fourAspect);
        AddCheck(IdApproachControl, "Approach Con", values.approachControl);
        AddCheck(IdApproachShunt, "Approach Shnt", values.approachShunt);
        AddCheck(IdApproachJunction, "Approach Jct", values.approachJunction);
        AddCheck(IdK3Exempt, "K3 exempt", values.k3Exempt);
        AddCheck(IdLockThrough, "Lock through", values.lockThrough);
        AddCheck(IdDistant, "Distant", values.distant);
        AddCheck(IdStop, "Stop", values.stop);
        AddCheck(IdSemaphore, "Semaphore", values.semaphore);
        AddCheck(IdRepeater, "Repeater", values.repeater);
        AddCheck(IdSection, "Section", values.section);
        AddCheck(IdAwsRamp, "AWS ramp", values.awsRamp);
        AddCheck(IdTrafficLight, "Traffic Light", values.trafficLight);
        AddCheck(IdLinkWithTrackCircuit, "Link with TC", values.linkWithTrackCircuit);
        AddChoice(IdPhase, "", {"Phase A", "Phase B", "Phase C", "Phase D"}, values.phase);
        AddCheck(IdPermissive, "Permissive", values.permissive);
        AddText(IdId, "ID:", values.id);
        AddCheck(IdBlockIntermediate, "Block Intermediate", values.blockIntermediate);
        AddButton(IdScript, "Script", [this] { EditScript(); });
        AddPreview(values.updn, IdChange, [this](CTrackView& view) { DrawSignal(view); });
        AddRemove();
        Finish();
    }

    SignalPage values;

private:
    // Cancelling, or picking the type already set, changes nothing, so kind boxes the user altered
    // by hand are not overwritten.
    void ChooseType()
    {
        dSignalType picker(this, Place().view);
        picker.selection = values.typeName;
        if (platform::RunModal(picker) != wxID_OK || picker.selection == values.typeName)
            return;
        // The new type's set and clear kinds are applied to the record. A name not found in the
        // list is still taken, but the kinds then stay as they were.
        if (const cSignalType* type = SignalTypeList.FindByName(picker.selection))
            ApplyKindCodes(values, type->GetSetKinds(), type->GetClearKinds());
        values.typeName = picker.selection;
        // The preview looks the type up by name, so it is repainted after the name has changed.
        RepaintPreview();
    }

    // Works on a copy, so Cancel leaves the page's script alone. After OK the text is in the
    // page's record, and reaches the signal only when the page closes.
    void EditScript()
    {
        dEditScript editor(this);
        editor.text = values.script;
        if (platform::RunModal(editor) == wxID_OK)
            values.script = editor.text;
    }

    // Finds the model for the type named on the page, not the one stored in the signal, so a new
    // choice shows before OK.
    void DrawSignal(CTrackView& view)
    {
        const cSignalType* type = SignalTypeList.FindByName(values.typeName);
        // The default type's text, compared without regard to case, stands for the document's
        // default signal type. It is tried only after the plain lookup fails, so a listed type of
        // that very name comes first.
        if (type == nullptr && platform::ToLower(values.typeName) == DefaultSignalTypeText &&
            view.GetDocument() != nullptr)
            type = SignalTypeList.FindByName(view.GetDocument()->GetDefaultSignalType());
        // Stays null when no type or no drawing is found, and the preview is still rendered with
        // that null model.
        xObject* model = nullptr;
        if (type != nullptr)
        {
            xCachedModelMaker maker(*view.GetDevice());
            // The cast relies on the maker passed in: an xCachedModelMaker is expected to yield an
            // xCachedModel.
            if (auto* drawing = static_cast<xCachedModel*>(type->GetObject(maker)))
                model = &drawing->GetRoot();
        }
        RenderPreview(Place().node, view, values.updn == 0, model);
    }
};

// "Point Indicator": the indicator's model, from the signal types.
class dPointIndicator final : public dFeaturePageBase
{
public:
    enum
    {
        IdType = 1023,
        IdModelName = 1025,
    };

    dPointIndicator(wxWindow* parent, const FeaturePagePlace& place, std::string name)
        : dFeaturePageBase(parent, "Point Indicator", place), modelName(std::move(name))
    {
        AddText(IdModelName, "", modelName);
        // Takes the picked name as it is. Unlike the signal page, there are no kinds to apply and
        // no preview to repaint.
        AddButton(IdType, "Type",
                  [this]
                  {
                      dSignalType picker(this, Place().view);
                      picker.selection = modelName;
                      if (platform::RunModal(picker) == wxID_OK)
                          modelName = picker.selection;
                  });
        AddRemove();
        Finish();
    }

    std::string modelName;
};

FeaturePageCloser AddPointIndicatorPage(cPointIndicator& indicator, platform::PropertySheet& sheet,
                                        const FeaturePagePlace& place)
{
    auto* page = new dPointIndicator(sheet.PageParent(), place, indicator.OpenPage());
    sheet.AddPage(page);
    // The closer keeps a reference to the indicator and a plain pointer to the page, so it must be
    // called while both exist. It runs ClosePage for Cancel too, with ok false, and returns
    // whether removal was asked for.
    return [&indicator, page](bool ok)
    {
        indicator.ClosePage(page->modelName, ok);
        return page->remove != 0;
    };
}

} // namespace

FeaturePageCloser AddSignalPage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place)
{
    // The point indicator is a signal in its class.
    if (auto* indicator = dynamic_cast<cPointIndicator*>(&feature))
        return AddPointIndicatorPage(*indicator, sheet, place);
    // The cast is unchecked, so the caller must pass a cSignal. The point indicator test has to
    // stay ahead of it, or an indicator would get the signal page.
    auto& signal = static_cast<cSignal&>(feature);
    auto* page = new dFeatureSignal(sheet.PageParent(), place, signal.OpenPage());
    sheet.AddPage(page);
    return [&signal, page](bool ok)
    {
        // The removal choice is held by the page and not by the record, so it must be copied
        // across before ClosePage reads the record.
        page->values.remove = page->remove;
        return signal.ClosePage(page->values, ok);
    };
}
