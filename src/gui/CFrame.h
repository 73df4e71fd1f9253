// The window's root: it holds the views, draws them into its pixel buffer, hands the buffer to
// the platform's window and routes the platform's mouse, wheel and keys to the views. Views live
// in the window's own units; the frame draws them at its scale (1 at 100 %, 2 at 200 %) into a
// buffer of that many pixels per unit, and turns the positions of the input back into units.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/CView.h"

class CBitmap;
class VSTGUIEditorInterface;

namespace platform {
class PlatformWindow;
struct MenuItem;
}  // namespace platform

class CFrame : public CView {
public:
    // Opens the platform window as a child of parentWindow; without a window (none could be made)
    // the frame still draws into its buffer.
    CFrame(const CRect& size, void* parentWindow, VSTGUIEditorInterface* editor, float scale = 1.0f);
    ~CFrame() override;

    // The editor lets go of the frame: from now on no view reports to the editor or its
    // listeners. A frame forgotten while one of its calls runs (the host closed the window from
    // inside it) lives until that call returns.
    void detach();

    void setBackground(CBitmap* bitmap);

    // Draws the window at another scale from now on: its buffer and the platform's window take
    // the new size in pixels, and the whole window is drawn anew.
    void setScale(float pixelsPerUnit);

    // Shows the view above all others, taking over the caller's reference.
    void addView(CView* view);
    // Stops showing the view; with release the frame's reference is given up, without it the
    // caller keeps the view alive.
    void removeView(CView* view, bool release = true);
    bool isChild(const CView* view) const;
    // Stops showing every view, the one over everything too, and gives them up, drawing
    // nothing: whoever calls it shows something else in their place.
    void removeAll();
    // Ends a drag under way as if the system had taken the mouse away: the view that had the
    // press gets its release where the mouse was last seen.
    void endMouseDrag();
    int getNbViews() const { return static_cast<int>(views.size()); }
    // The views from the bottom up; null past the last.
    CView* getView(int index) const
    {
        return index >= 0 && index < getNbViews() ? views[static_cast<size_t>(index)] : nullptr;
    }

    // A view over everything that alone gets the mouse; false when another is already shown.
    bool setModalView(CView* view);
    CView* getModalView() const { return modalView; }

    void setFocusView(CView* view);
    CView* getFocusView() const { return focusView; }

    // Reads the platform's input, then redraws and shows the views marked dirty.
    void idle();
    // Redraws an area now and shows it.
    void invalidRect(const CRect& area);

    long onKeyDown(VstKeyCode& keyCode) override;
    long onKeyUp(VstKeyCode& keyCode) override;

    void beginEdit(long index);
    void endEdit(long index);
    VSTGUIEditorInterface* getEditor() const { return editor; }
    long getKnobMode() const;

    // Services of the platform window for the controls.
    int popupMenu(const std::vector<platform::MenuItem>& items, int itemsPerColumn, CPoint where);
    void setKeyboardFocus(bool focus);
    void copyToClipboard(const std::string& text);
    // The text comes to the focus view's onPaste, if that view still has the focus then.
    void requestPaste();
    bool hasWindow() const { return window != nullptr; }
    // The platform's own window in the host's (an X11 window id, an HWND), for hosts that ask
    // which window is ours; null without one.
    void* getNativeWindow() const;

    float getScale() const { return scale; }
    // The frame's pixels, 0xAARRGGBB, rows from the top: the size in units times the scale.
    const std::vector<uint32_t>& getPixels() const { return pixels; }
    int getPixelWidth() const { return pixelWidth; }
    int getPixelHeight() const { return pixelHeight; }

private:
    class Events;
    friend class Events;

    // Keeps the frame alive until the end of a call that reaches outside it.
    class Hold;

    void drawArea(const CRect& area);
    CPoint toUnits(CPoint where) const;
    CRect toPixels(const CRect& area) const;
    CView* viewAt(const CPoint& where) const;
    void mouseDown(CPoint where, long buttons);
    void mouseMoved(CPoint where, long buttons);
    void mouseUp(CPoint where, long buttons);
    void wheel(CPoint where, float distance, long buttons);
    void paste(const std::string& text);

    VSTGUIEditorInterface* editor;
    float scale;
    int pixelWidth;
    int pixelHeight;
    CBitmap* background = nullptr;
    std::vector<CView*> views;
    CView* modalView = nullptr;
    CView* focusView = nullptr;
    // The view that took a press and gets the moves and the release.
    CView* mouseView = nullptr;
    // Where the mouse was last seen in a press or a drag.
    CPoint lastMouse;
    std::vector<uint32_t> pixels;
    std::vector<CRect> dirtyAreas;
    std::unique_ptr<Events> events;
    bool closing = false;
    std::unique_ptr<platform::PlatformWindow> window;
};
