#pragma once

class cTrackDoc;

// An autosave the last run left behind (the setting autosave/autosave) is
// offered when the program first shows its layout: when it is newer than the
// layout it was made for, or that layout is gone, the person is asked
// whether to recover it. The setting is emptied whatever the answer, so the
// question comes once. A recovered autosave takes its layout's place: the
// document is bound to the layout's file and marked modified, so that
// closing asks to save it there; until then the autosave is the layout's own
// again, offered once more should the program end before that. True when an
// autosave was recovered.
bool OfferAutosaveRecovery(cTrackDoc& document);
