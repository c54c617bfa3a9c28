/* The capture control's identifiers, for hosts and tests (plain C).
 *
 * Module libZel_Camera.so ("Zel_Camera.dll"); create the control by its ProgID
 * "ZELCAMERA.ZelCameraCtrl.1" or class id, ask for IDispatch and call by dispid:
 *   1     DoModal(long a, long b)     a: page limit of the raw-sensor model (<= 0: none);
 *                                     b: 1 deletes each file after its event
 *   2     ZelTestFunc(BSTR *sStr)     does nothing
 *   -552  AboutBox()
 * Events through IConnectionPointContainer, interface _DZel_CameraEvents:
 *   1     Zel_SaveFile(BSTR *sCount, BSTR *sFullName, BSTR *sFileName, BSTR *sFileData)
 *         one per stored page; the strings belong to the control and are freed once the
 *         sinks return. */
#ifndef ZEL_CAMERA_H
#define ZEL_CAMERA_H

#include "zel/com.h"

/* type library ZEL_CAMERALib 1.0 */
static const GUID LIBID_ZEL_CAMERALib = {0xA5DE86C9, 0x44A6, 0x4531, {0x87, 0xCB, 0x82, 0x06, 0xFE, 0x7F, 0x2D, 0x12}};
/* coclass Zel_Camera, ProgID "ZELCAMERA.ZelCameraCtrl.1" */
static const CLSID CLSID_Zel_Camera = {0x33CE261C, 0x7687, 0x42DE, {0xB3, 0xBB, 0x63, 0xFB, 0x58, 0x0E, 0x09, 0x03}};
/* dispatch interface _DZel_Camera */
static const IID DIID__DZel_Camera = {0x874239A1, 0x303C, 0x477B, {0x88, 0x85, 0xA4, 0x06, 0xD5, 0x0F, 0xAD, 0x9F}};
/* event interface _DZel_CameraEvents */
static const IID DIID__DZel_CameraEvents = {
    0x37333077, 0x537F, 0x4C2A, {0xB1, 0xE1, 0x83, 0xA4, 0x32, 0x46, 0x5E, 0x53}};
/* the property page, ProgID "ZELCAMERA.ZelCameraPropPage.1" */
static const CLSID CLSID_Zel_CameraPropPage = {
    0xAA47480B, 0x2DB0, 0x47C9, {0x8B, 0x48, 0x02, 0xE0, 0x1D, 0x9B, 0x14, 0x14}};

#define ZEL_CAMERA_PROGID "ZELCAMERA.ZelCameraCtrl.1"
#define ZEL_CAMERA_PROPPAGE_PROGID "ZELCAMERA.ZelCameraPropPage.1"

#define DISPID_ZEL_DOMODAL 1
#define DISPID_ZEL_TESTFUNC 2
#define DISPID_ZEL_SAVEFILE 1

#endif
