/*
 * Keeps the views of one window bottom to top in a list, plus at most one modal view drawn over
 * them, and turns the platform's input into view calls. Input arrives through Events, converted
 * from window pixels to units, and is sent on by kind: presses go to the topmost view that accepts
 * them, moves and releases to the view holding the drag, and keys and pastes to the focus view.
 * Drawing is immediate: invalidRect paints the background and then each overlapping view into the
 * pixel buffer, and hands that area to the platform window. Calls that run view or platform code
 * hold a reference to the frame through Hold for their whole length.
 */
#include "gui/CFrame.h"

#include <algorithm>
#include <cmath>

#include "gui/CBitmap.h"
#include "gui/CDrawContext.h"
#include "gui/VSTGUIEditorInterface.h"
#include "gui/platform/Platform.h"

#include "gui/CControl.h"

class CFrame::Hold {
public:
    explicit Hold(CFrame& frame) : frame(frame) { frame.remember(); }
    ~Hold() { frame.forget(); }
    // Not copyable, so each Hold pairs exactly one remember with one forget.
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    CFrame& frame;
};

// Input that arrives while the frame is being deleted (the platform window reports its own
// destruction: focus and capture given back) reaches nothing. The back ends report positions in
// the window's pixels; the views get them in units.
class CFrame::Events : public platform::PlatformEvents {
public:
    explicit Events(CFrame& frame) : frame(frame) {}
    void platformMouseDown(CPoint where, long buttons) override
    {
        if (!frame.closing)
            frame.mouseDown(frame.toUnits(where), buttons);
    }
    void platformMouseMoved(CPoint where, long buttons) override
    {
        if (!frame.closing)
            frame.mouseMoved(frame.toUnits(where), buttons);
    }
    void platformMouseUp(CPoint where, long buttons) override
    {
        if (!frame.closing)
            frame.mouseUp(frame.toUnits(where), buttons);
    }
    void platformWheel(CPoint where, float distance, long buttons) override
    {
        if (!frame.closing)
            frame.wheel(frame.toUnits(where), distance, buttons);
    }
    bool platformKeyDown(const VstKeyCode& key) override
    {
        // The frame's onKeyDown takes a non-const reference, and the platform's key is const.
        VstKeyCode copy = key;
        // Only a return of 1 counts as handled: -1 (no focus view, or a modal view shown) and 0
        // leave the key to the host.
        return !frame.closing && frame.onKeyDown(copy) == 1;
    }
    void platformFocusLost() override
    {
        if (frame.closing)
            return;
        // Held because setFocusView calls looseFocus on the leaving view, which can run arbitrary
        // view code.
        Hold hold(frame);
        frame.setFocusView(nullptr);
    }
    void platformCaptureLost() override
    {
        if (!frame.closing)
            frame.endMouseDrag();
    }
    void platformPaste(const std::string& text) override
    {
        if (!frame.closing)
            frame.paste(text);
    }

private:
    CFrame& frame;
};

// A scale that is zero, negative or NaN becomes 1. The pixel size is rounded and never negative:
// 300 by 200 units at 1.5 gives 450 by 300 pixels. The buffer starts opaque black. pixelWidth and
// pixelHeight read this->scale, which is already the checked value because scale is declared
// before them.
CFrame::CFrame(const CRect& size, void* parentWindow, VSTGUIEditorInterface* editor, float scale)
    : CView(size),
      editor(editor),
      scale(scale > 0 ? scale : 1.0f),
      pixelWidth(std::max(0, static_cast<int>(std::lround(size.width() * this->scale)))),
      pixelHeight(std::max(0, static_cast<int>(std::lround(size.height() * this->scale)))),
      pixels(static_cast<size_t>(pixelWidth) * pixelHeight, 0xFF000000u),
      events(std::make_unique<Events>(*this))
{
    frame = this;
    // The window may be null; the frame then keeps drawing into its buffer and skips every
    // platform call.
    window = platform::createPlatformWindow(parentWindow, pixelWidth, pixelHeight, *events);
    if (window)
        window->setScale(this->scale);
}

CPoint CFrame::toUnits(CPoint where) const
{
    // Rounds down, so at scale 2 the pixel (5, 7) becomes (2, 3), and a pixel just left of the
    // window (-1) becomes -1 rather than 0.
    return {static_cast<CCoord>(std::floor(where.h / scale)), static_cast<CCoord>(std::floor(where.v / scale))};
}

CRect CFrame::toPixels(const CRect& area) const
{
    // A context with no buffer, used only for its conversion, so input, presenting and drawing all
    // round areas the same way.
    return CDrawContext(nullptr, pixelWidth, pixelHeight, scale).toPixels(area);
}

CFrame::~CFrame()
{
    // Set first, so the focus and capture reports the window sends while it is torn down reach no
    // view.
    closing = true;
    // The focused view gets its looseFocus while it is still alive.
    setFocusView(nullptr);
    mouseView = nullptr;
    if (modalView) {
        modalView->removed();
        modalView->forget();
        modalView = nullptr;
    }
    // Views go in the reverse order of their arrival, so the first-added outlives what lies above.
    while (!views.empty()) {
        CView* view = views.back();
        views.pop_back();
        view->removed();
        view->forget();
    }
    // The window goes before events, which it reports to, and while closing is still set.
    window.reset();
    if (background)
        background->forget();
}

void CFrame::detach()
{
    editor = nullptr;
    // Only views that are controls have a listener; other views pass through unchanged. Once
    // editor is null, beginEdit and endEdit do nothing and getKnobMode answers kCircularMode.
    auto forgetListener = [](CView* view) {
        if (auto* control = dynamic_cast<CControl*>(view))
            control->setListener(nullptr);
    };
    for (CView* view : views)
        forgetListener(view);
    if (modalView)
        forgetListener(modalView);
}

void CFrame::setBackground(CBitmap* bitmap)
{
    // Taking the new reference before dropping the old one keeps the bitmap alive when the same
    // bitmap is set again.
    if (bitmap)
        bitmap->remember();
    if (background)
        background->forget();
    background = bitmap;
    invalidRect(size);
}

void CFrame::setScale(float pixelsPerUnit)
{
    // The negated test also rejects NaN. The same scale again redraws nothing.
    if (!(pixelsPerUnit > 0) || pixelsPerUnit == scale)
        return;
    scale = pixelsPerUnit;
    pixelWidth = std::max(0, static_cast<int>(std::lround(size.width() * scale)));
    pixelHeight = std::max(0, static_cast<int>(std::lround(size.height() * scale)));
    // The old pixels have the wrong size for the new scale, so the buffer is refilled with black;
    // the whole frame is redrawn below.
    pixels.assign(static_cast<size_t>(pixelWidth) * pixelHeight, 0xFF000000u);
    if (window) {
        window->setScale(scale);
        window->resize(pixelWidth, pixelHeight);
    }
    invalidRect(size);
}

void CFrame::endMouseDrag()
{
    // mouseUp clears mouseView and the capture. The buttons are 0 because no button state is known
    // here.
    if (mouseView)
        mouseUp(lastMouse, 0);
}

void CFrame::removeAll()
{
    // Unlike the destructor, this gives back the mouse capture, because the window lives on.
    setFocusView(nullptr);
    mouseView = nullptr;
    if (window)
        window->setMouseCapture(false);
    if (modalView) {
        CView* leaving = modalView;
        // Cleared before removed() runs, so code reached from that call sees no modal view.
        modalView = nullptr;
        leaving->removed();
        leaving->forget();
    }
    while (!views.empty()) {
        CView* view = views.back();
        views.pop_back();
        view->removed();
        view->forget();
    }
}

void CFrame::addView(CView* view)
{
    // A null view, or one already attached, is ignored and keeps its reference.
    if (!view || view->isAttached())
        return;
    views.push_back(view);
    view->attached(this);
    view->invalid();
}

void CFrame::removeView(CView* view, bool release)
{
    // A view that is not here is left alone and is not forgotten, even with release set.
    auto found = std::find(views.begin(), views.end(), view);
    if (found == views.end())
        return;
    views.erase(found);
    // Focus and drag are dropped before removed(), so the leaving view gets no more keys or moves.
    if (focusView == view)
        setFocusView(nullptr);
    if (mouseView == view)
        mouseView = nullptr;
    view->removed();
    // Redrawn at once, so the area shows what lay beneath the view.
    invalidRect(view->getViewSize());
    if (release)
        view->forget();
}

bool CFrame::isChild(const CView* view) const
{
    return std::find(views.begin(), views.end(), view) != views.end();
}

bool CFrame::setModalView(CView* view)
{
    // A second modal view is refused, but null always closes the current one.
    if (view && modalView)
        return false;
    if (modalView) {
        CView* leaving = modalView;
        modalView = nullptr;
        // A drag in the modal view ends without a mouseUp reaching it.
        if (mouseView == leaving)
            mouseView = nullptr;
        leaving->removed();
        invalidRect(leaving->getViewSize());
        leaving->forget();
    }
    if (view) {
        // Unlike addView, the frame takes its own reference here, and the caller keeps theirs.
        view->remember();
        modalView = view;
        view->attached(this);
        // While a modal view is shown, onKeyDown and onKeyUp return -1, so keys go nowhere.
        setFocusView(nullptr);
        view->invalid();
    }
    return true;
}

void CFrame::setFocusView(CView* view)
{
    if (focusView == view)
        return;
    CView* leaving = focusView;
    // Changed before looseFocus, so the leaving view already sees that it no longer has the focus.
    focusView = view;
    if (leaving)
        leaving->looseFocus();
}

void CFrame::idle()
{
    // pumpEvents delivers input, and the handlers for that input may forget the frame.
    Hold hold(*this);
    if (window)
        window->pumpEvents();
    // The dirty flag is cleared here, so each view's area is drawn once per idle.
    auto collect = [this](CView* view) {
        if (view->isDirty()) {
            view->setDirty(false);
            dirtyAreas.push_back(view->getViewSize());
        }
    };
    for (CView* view : views)
        collect(view);
    if (modalView)
        collect(modalView);
    // Overlapping areas (neighbouring value displays) are drawn once, as their union.
    for (size_t i = 0; i < dirtyAreas.size(); ++i)
        for (size_t j = i + 1; j < dirtyAreas.size();)
            if (dirtyAreas[i].rectOverlap(dirtyAreas[j])) {
                dirtyAreas[i] = dirtyAreas[i].united(dirtyAreas[j]);
                dirtyAreas.erase(dirtyAreas.begin() + static_cast<long>(j));
                // After a merge the grown area is tested again from the start. For example, with A
                // (0,0,10,10), B (20,0,30,10) and C (5,0,25,10): A meets C and becomes
                // (0,0,25,10), then, tested again, it meets B and becomes (0,0,30,10).
                j = i + 1;
            } else {
                ++j;
            }
    for (const CRect& area : dirtyAreas)
        invalidRect(area);
    dirtyAreas.clear();
}

void CFrame::drawArea(const CRect& area)
{
    CDrawContext context(pixels.data(), pixelWidth, pixelHeight, scale);
    // The clip holds every draw below to the area, including the full-size background and the
    // views that only partly overlap it.
    context.setClipRect(area);
    if (background && background->isLoaded())
        context.drawBitmap(*background, size, {0, 0});
    else {
        context.setFillColor({0, 0, 0, 255});
        context.fillRect(area);
    }
    // Views are drawn bottom up and the modal view last, so later ones cover earlier ones.
    for (CView* view : views)
        if (view->getViewSize().rectOverlap(area))
            view->draw(&context);
    if (modalView && modalView->getViewSize().rectOverlap(area))
        modalView->draw(&context);
}

void CFrame::invalidRect(const CRect& area)
{
    // Areas outside the frame are cut off, and an area with nothing left draws and presents
    // nothing.
    CRect visible = area.intersected(size);
    if (visible.isEmpty())
        return;
    drawArea(visible);
    if (window)
        window->present({pixels.data(), pixelWidth, pixelHeight},
                        toPixels(visible).intersected({0, 0, pixelWidth, pixelHeight}));
}

CView* CFrame::viewAt(const CPoint& where) const
{
    for (auto view = views.rbegin(); view != views.rend(); ++view)
        if ((*view)->getMouseEnabled() && (*view)->getViewSize().pointInside(where))
            return *view;
    return nullptr;
}

void CFrame::mouseDown(CPoint where, long buttons)
{
    Hold hold(*this);
    // A second press during a drag is ignored, and the view holding the drag keeps it.
    if (mouseView)
        return;
    lastMouse = where;
    // A press outside the focus view takes the focus away.
    if (focusView && !focusView->getViewSize().pointInside(where))
        setFocusView(nullptr);
    // A snapshot, since a view's handler may add or remove views.
    std::vector<CView*> candidates;
    if (modalView) {
        // While a modal view is shown, only it can take a press, whatever its mouse-enabled flag;
        // a press outside it reaches no view.
        if (modalView->getViewSize().pointInside(where))
            candidates.push_back(modalView);
    } else {
        for (auto view = views.rbegin(); view != views.rend(); ++view)
            if ((*view)->getMouseEnabled() && (*view)->getViewSize().pointInside(where))
                candidates.push_back(*view);
    }
    for (CView* view : candidates) {
        // A handler run earlier in this loop may have removed a view still in the list.
        if (view != modalView && !isChild(view))
            continue;
        view->remember();
        CMouseEventResult result = view->onMouseDown(where, buttons);
        // A view that removed itself in its handler does not get the drag.
        bool stillShown = view == modalView || isChild(view);
        if (result == kMouseEventHandled && stillShown) {
            mouseView = view;
            if (window)
                window->setMouseCapture(true);
        }
        view->forget();
        // kMouseEventNotHandled passes the press to the next view below. Any other result stops
        // the search, but only kMouseEventHandled starts a drag.
        if (result != kMouseEventNotHandled)
            return;
    }
}

void CFrame::mouseMoved(CPoint where, long buttons)
{
    Hold hold(*this);
    // Recorded on every move, even with no drag under way, so endMouseDrag uses the latest
    // position.
    lastMouse = where;
    if (mouseView)
        mouseView->onMouseMoved(where, buttons);
}

void CFrame::mouseUp(CPoint where, long buttons)
{
    Hold hold(*this);
    CView* view = mouseView;
    if (!view)
        return;
    // Cleared before the handler runs, so the view's onMouseUp can start or end other interactions
    // without finding itself still holding the drag.
    mouseView = nullptr;
    if (window)
        window->setMouseCapture(false);
    view->remember();
    view->onMouseUp(where, buttons);
    view->forget();
}

void CFrame::wheel(CPoint where, float distance, long buttons)
{
    Hold hold(*this);
    // The wheel goes to no view while a modal view is shown. Otherwise it goes to the topmost
    // enabled view under the pointer, whatever has the focus.
    if (modalView)
        return;
    CView* view = viewAt(where);
    if (!view)
        return;
    view->remember();
    view->onWheel(where, distance, buttons);
    view->forget();
}

long CFrame::onKeyDown(VstKeyCode& keyCode)
{
    Hold hold(*this);
    if (modalView || !focusView)
        return -1;
    return focusView->onKeyDown(keyCode);
}

long CFrame::onKeyUp(VstKeyCode& keyCode)
{
    Hold hold(*this);
    if (modalView || !focusView)
        return -1;
    return focusView->onKeyUp(keyCode);
}

void CFrame::beginEdit(long index)
{
    if (editor)
        editor->beginEdit(index);
}

void CFrame::endEdit(long index)
{
    if (editor)
        editor->endEdit(index);
}

long CFrame::getKnobMode() const { return editor ? editor->getKnobMode() : static_cast<long>(kCircularMode); }

void* CFrame::getNativeWindow() const { return window ? window->nativeHandle() : nullptr; }

int CFrame::popupMenu(const std::vector<platform::MenuItem>& items, int itemsPerColumn, CPoint where)
{
    // A rectangle with no size at the point, converted so that the menu's corner lands on the same
    // pixel the drawing uses. Without a window the answer is -1.
    const CRect corner = toPixels({where.h, where.v, where.h, where.v});
    return window ? window->popupMenu(items, itemsPerColumn, {corner.left, corner.top}) : -1;
}

void CFrame::setKeyboardFocus(bool focus)
{
    if (window)
        window->setKeyboardFocus(focus);
}

void CFrame::copyToClipboard(const std::string& text)
{
    if (window)
        window->copyToClipboard(text);
}

void CFrame::requestPaste()
{
    if (window)
        window->requestPaste();
}

void CFrame::paste(const std::string& text)
{
    Hold hold(*this);
    // The text may arrive after the focus has moved on; it goes to whichever view has the focus
    // then.
    if (focusView && !modalView)
        focusView->onPaste(text);
}
