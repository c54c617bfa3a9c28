/*
 * Declares the type library as constant tables linked by pointer and count. Parameter arrays feed
 * function entries, function arrays feed the two dispatch interfaces, and the coclass lists both
 * interfaces through implemented. Every table has static storage, so the references handed out
 * stay valid for the life of the process.
 */
#include "control/ZelCameraTypeLib.h"

namespace zel::control {

namespace {

const ZELTLPARAM doModalParams[] = {{"a", VT_I4}, {"b", VT_I4}};
const ZELTLPARAM testFuncParams[] = {{"sStr", VT_BSTR | VT_BYREF}};
// The count in each function entry must equal the length of its parameter array; DoModal's two
// VT_I4 arguments are a and b.
const ZELTLFUNC methods[] = {
    {DISPID_ZEL_DOMODAL, "DoModal", nullptr, VT_EMPTY, 2, doModalParams},
    {DISPID_ZEL_TESTFUNC, "ZelTestFunc", nullptr, VT_EMPTY, 1, testFuncParams},
    {DISPID_ABOUTBOX, "AboutBox", nullptr, VT_EMPTY, 0, nullptr},
};

// The event's four arguments are BSTRs passed by reference, in the order the sinks receive them.
const ZELTLPARAM saveFileParams[] = {{"sCount", VT_BSTR | VT_BYREF},
                                     {"sFullName", VT_BSTR | VT_BYREF},
                                     {"sFileName", VT_BSTR | VT_BYREF},
                                     {"sFileData", VT_BSTR | VT_BYREF}};
const ZELTLFUNC events[] = {{DISPID_ZEL_SAVEFILE, "Zel_SaveFile", nullptr, VT_EMPTY, 4, saveFileParams}};

// FSOURCE marks the second entry as the interface the control fires events on; both entries are
// defaults.
const ZELTLIMPLTYPE implemented[] = {{"_DZel_Camera", IMPLTYPEFLAG_FDEFAULT},
                                     {"_DZel_CameraEvents", IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}};

const ZELTLTYPE types[] = {
    {"_DZel_Camera", &DIID__DZel_Camera, TKIND_DISPATCH, TYPEFLAG_FHIDDEN | TYPEFLAG_FDISPATCHABLE,
     "Dispatch interface for Zel_Camera Control", 3, methods, 0, nullptr},
    {"_DZel_CameraEvents", &DIID__DZel_CameraEvents, TKIND_DISPATCH, TYPEFLAG_FDISPATCHABLE,
     "Event interface for Zel_Camera Control", 1, events, 0, nullptr},
    {"Zel_Camera", &CLSID_Zel_Camera, TKIND_COCLASS, TYPEFLAG_FCANCREATE | TYPEFLAG_FCONTROL, "Zel_Camera Control", 0,
     nullptr, 2, implemented},
};

const ZELTYPELIB library = {"ZEL_CAMERALib",
                            &LIBID_ZEL_CAMERALib,
                            1,
                            0,
                            0x409,
                            "Zel_Camera ActiveX Control module",
                            "Zel_Camera.hlp",
                            3,
                            types};

}  // namespace

const ZELTYPELIB &zelCameraTypeLib() { return library; }
// These accessors index into types, so reordering types changes what they return.
const ZELTLTYPE &dispatchInterface() { return types[0]; }
const ZELTLTYPE &eventInterface() { return types[1]; }

}  // namespace zel::control
