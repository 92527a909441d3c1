#pragma once

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include <QFont>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

class QScrollArea;

// A top-level window built from a form description.
//
// The description creates the controls as children of the form, with their designed
// geometry in client coordinates; Loaded() then settles them:
// - fonts: a widget with the dynamic property "FontHeight" (negative: the characters'
//   height in pixels without internal leading) gets that pixel size;
// - AutoScroll: the controls move into a scroll area that fills the form; it shows
//   scroll bars exactly when the client area is smaller than the controls' extent, and
//   a control that gets the focus is scrolled into view. Controls keep their places
//   relative to the top-left corner;
// - faces: on a screen whose device pixel ratio a bitmap face cannot be drawn at, the
//   form and its controls show the scalable face instead (FontForRatio), again when
//   the window moves to another screen;
// - display scaling: when the text "0" in the form's font is not kDesignTextHeight
//   pixels high, the controls' positions and sizes and the fonts of controls with a
//   font of their own scale by that ratio; the window's own geometry does not;
// - placement: the dynamic properties "Left" and "Top" give the outer top-left corner
//   on the screen, the size the description gives is the outer size, frame and title
//   bar included (adjusted once the window manager reports its frame);
// - events: a button with the dynamic property "OnClick" has its clicks bound to the
//   handler of that name, declared by the derived form, through the error boundary.
class TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    // The widget that holds the controls, inside the scroll area.
    QWidget* ClientWidget() const noexcept { return client_; }
    QScrollArea* ScrollBox() const noexcept { return scrollBox_; }

    // The area the controls cover, from the client's top-left corner.
    QSize ControlsExtent() const;

    // Scrolls the client area so that `control` shows, or its top-left part when it
    // is larger than the visible area; what a focus change does.
    void ScrollInView(const QWidget* control);

    // Scales the controls by numerator/denominator; what Loaded() applies for a font
    // that does not match the design metrics.
    void ScaleControls(int numerator, int denominator);

protected:
    // Makes `handler` the one a description's "OnClick" of `name` binds to; it receives
    // the control that was clicked. Declare handlers before Loaded().
    void DeclareHandler(const QString& name, std::function<void(QObject* sender)> handler);

    // Called by the derived form once its description has created the controls. Throws
    // Exception when a control names a handler that was not declared.
    void Loaded();

    bool event(QEvent* event) override;

private:
    void AdjustToFrame();
    void BindOnClick(QWidget* control);
    void UpdateExtent();
    QList<QWidget*> ControlsAndForm();
    void FitFacesToScreen();

    QScrollArea* scrollBox_;
    QWidget* client_;
    QSize designedOuterSize_;
    bool frameAdjusted_ = false;
    std::map<QString, std::function<void(QObject* sender)>> handlers_;
    // The fonts the description and the display scaling gave; the faces shown follow
    // the screen's device pixel ratio, last fitted at faceRatio_.
    std::vector<std::pair<QPointer<QWidget>, QFont>> designedFonts_;
    qreal faceRatio_ = 1.0;
};
