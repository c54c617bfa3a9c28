#pragma once
// Control and command ids of the desktop program's main window.
namespace zel::desk::ids {

// Controls
inline constexpr int videoZoomIn = 201;  // hidden
inline constexpr int imageList = 202;
inline constexpr int horizontalBar = 203;
inline constexpr int verticalBar = 204;
inline constexpr int pictureArea = 205;
inline constexpr int previewButton = 207;
inline constexpr int captureButton = 208;
inline constexpr int lockButton = 209;
inline constexpr int zoomOutButton = 210;
inline constexpr int zoomInButton = 211;
inline constexpr int actualSizeButton = 212;
inline constexpr int closeButton = 213;
inline constexpr int originalPixButton = 214;  // hidden
inline constexpr int paperList = 215;
inline constexpr int formatList = 216;
inline constexpr int paperLabel = 218;
inline constexpr int formatLabel = 219;
inline constexpr int intervalLabel = 222;
inline constexpr int intervalEdit = 223;
inline constexpr int secondsLabel = 224;
inline constexpr int videoZoomOut = 225;  // hidden
inline constexpr int videoFit = 226;      // hidden
inline constexpr int statusLine = 227;    // the line below the picture area
inline constexpr int waitText = 1000;     // label of the wait dialog

// Menu commands
inline constexpr int startPreview = 32771;
inline constexpr int stopPreview = 32772;
inline constexpr int startRecording = 32773;
inline constexpr int stopRecording = 32774;
inline constexpr int exitProgram = 32775;
inline constexpr int captureOne = 32776;
inline constexpr int startTimed = 32777;
inline constexpr int stopTimed = 32778;
inline constexpr int lockBox = 32779;
inline constexpr int unlockBox = 32780;
inline constexpr int rotateRight = 32781;
inline constexpr int rotateLeft = 32782;
inline constexpr int videoSettings = 32783;
inline constexpr int zoomInPicture = 32784;
inline constexpr int zoomOutPicture = 32785;
inline constexpr int actualSizePicture = 32786;
inline constexpr int about = 32788;
inline constexpr int userManual = 32789;
inline constexpr int savePath = 32792;
// Pages: capture on page turn and page edges (both checkable), the PDF documents.
inline constexpr int pageTurnCapture = 32793;
inline constexpr int straightPages = 32794;
inline constexpr int makePdf = 32795;
inline constexpr int makeSearchablePdf = 32796;
inline constexpr int stopPdf = 32798;  // enabled while a document is being made
// Posted by the page-turn watcher: a new page lies still, to be captured.
inline constexpr int pageTurned = 32797;

}  // namespace zel::desk::ids
