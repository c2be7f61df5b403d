/*
 * Measures each caption of a window with the font and style that draw it and returns one line for
 * each one not shown whole. cutOffCaptions visits every visible widget of the window that is not
 * inside a compound control. A per-type function gives the caption's rectangle in the widget's own
 * coordinates and records text that does not fit it. checkShown then maps that rectangle into
 * window coordinates to find clipping by ancestors or covering by later siblings. A widget's
 * findings are kept only when checkShown says it is shown at all, so a control wholly outside or
 * wholly covered reports nothing. Widgets with no caption to measure give std::nullopt and are
 * skipped.
 */
#include "tests/windows/caption_fit.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QTextDocument>

#include <optional>

namespace vandrelo::testing {

namespace {

// Builds a path from the window down to the widget, such as W/A/Narrow, using the class name where
// a widget has no object name. It stops at the first window, then adds the caption in quotes.
QString describe(const QWidget* widget, const QString& caption = {}) {
    QStringList path;
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        path.prepend(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                               : w->objectName());
        if (w->isWindow()) {
            break;
        }
    }
    QString text = path.join(QLatin1Char('/'));
    if (!caption.isEmpty()) {
        text += QStringLiteral(" \"%1\"").arg(caption);
    }
    return text;
}

// Formats a size as width x height, for example 30x16.
QString size(QSize s) {
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

// A control inside a compound control (a table's viewport, a combo box's line edit) is the
// compound control's business.
bool insideCompound(const QWidget* widget, const QWidget* window) {
    // Only ancestors below the window count. The compound widget itself is still measured, but its
    // viewport, header, line edit or menu-bar extension button is not.
    for (const QWidget* w = widget->parentWidget(); w != nullptr && w != window;
         w = w->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(w) != nullptr ||
            qobject_cast<const QComboBox*>(w) != nullptr ||
            qobject_cast<const QAbstractSpinBox*>(w) != nullptr ||
            qobject_cast<const QMenuBar*>(w) != nullptr) {
            return true;
        }
    }
    return false;
}

// The space a label's text takes, in the label's own coordinates; QLabel's own arithmetic.
std::optional<QRect> labelCaption(const QLabel* label, QStringList& findings) {
    const QString text = label->text();
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    // QFontMetrics measures plain text only, so rich text is left out. An empty label gives no
    // caption, so it is skipped entirely, including the covering check.
    if (text.isEmpty() || rich) {
        return std::nullopt;
    }
    // Follows QLabel's own layout: contents rect minus margin on each side. Then, for a negative
    // indent on a framed label, half the width of an 'x' minus the margin; an 'x' 6 px wide with
    // margin 0 gives an indent of 3.
    QRect space = label->contentsRect();
    const int margin = label->margin();
    space.adjust(margin, margin, -margin, -margin);
    const QFontMetrics metrics(label->font());
    int indent = label->indent();
    if (indent < 0 && label->frameWidth() > 0) {
        indent = metrics.horizontalAdvance(QLatin1Char('x')) / 2 - margin;
    }
    const Qt::Alignment align =
        QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    if (indent > 0) {
        if (align & Qt::AlignLeft) {
            space.setLeft(space.left() + indent);
        }
        if (align & Qt::AlignRight) {
            space.setRight(space.right() - indent);
        }
    }
    const int flags = static_cast<int>(align) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    // boundingRect places the text inside space with the label's alignment. With word wrap the
    // width is held and the height grows, so either overflow shows as needed not fitting in space.
    const QRect needed = metrics.boundingRect(space, flags, text);
    if (!space.contains(needed)) {
        findings << describe(label, text) + QStringLiteral(": the text takes %1 in %2")
                                                .arg(size(needed.size()), size(space.size()));
    }
    // The needed rectangle is returned even when too big, so checkShown tests where the text
    // really reaches.
    return needed;
}

// Fills the option the way the button would for its own painting, so the style's metrics below
// match what is drawn. Default and flat features can change a style's margins.
QStyleOptionButton buttonOption(const QAbstractButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    if (const auto* push = qobject_cast<const QPushButton*>(button)) {
        if (push->isDefault()) {
            option.features |= QStyleOptionButton::DefaultButton;
        }
        if (push->autoDefault()) {
            option.features |= QStyleOptionButton::AutoDefaultButton;
        }
        if (push->isFlat()) {
            option.features |= QStyleOptionButton::Flat;
        }
    }
    return option;
}

std::optional<QRect> buttonCaption(const QAbstractButton* button, QStringList& findings) {
    const QString text = button->text();
    const QFontMetrics metrics(button->font());
    // With TextShowMnemonic an ampersand marking a shortcut letter takes no width.
    const QSize textSize = metrics.size(Qt::TextShowMnemonic, text);
    const QStyleOptionButton option = buttonOption(button);
    QStyle* style = button->style();
    if (qobject_cast<const QPushButton*>(button) != nullptr) {
        // An icon-only push button has no caption to measure and is skipped.
        if (text.isEmpty()) {
            return std::nullopt;
        }
        // The style's own room around a caption: its text must not touch the button's edge.
        const QRect contents =
            style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
        // The text plus the style's button margin must fit in the contents rect. For example, 30
        // px of text with a 6 px margin needs 36 px and is reported in a 34 px wide contents rect.
        if (textSize.width() + margin > contents.width() || textSize.height() > contents.height()) {
            findings << describe(button, text) +
                            QStringLiteral(": the text takes %1 (and %2 of margin) in %3")
                                .arg(size(textSize))
                                .arg(margin)
                                .arg(size(contents.size()));
        }
        // The whole button is the caption area, so any clipping of the button is reported.
        return button->rect();
    }
    const bool radio = qobject_cast<const QRadioButton*>(button) != nullptr;
    // Buttons that are neither push, radio nor check boxes are not measured.
    if (!radio && qobject_cast<const QCheckBox*>(button) == nullptr) {
        return std::nullopt;
    }
    const QRect indicator = style->subElementRect(
        radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, button);
    const QRect contents = style->subElementRect(
        radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, button);
    // The indicator is checked even with no text, since a cut indicator is cut whether or not
    // there is a caption.
    if (!button->rect().contains(indicator)) {
        findings << describe(button, text) + QStringLiteral(": the indicator %1 does not fit in %2")
                                                 .arg(size(indicator.size()), size(button->size()));
    }
    if (text.isEmpty()) {
        return indicator;
    }
    if (textSize.width() > contents.width() || textSize.height() > contents.height()) {
        findings << describe(button, text) +
                        QStringLiteral(": the text takes %1 in %2 beside the indicator")
                            .arg(size(textSize), size(contents.size()));
    }
    // The text is placed left and vertically centred in the contents rect; joined with the
    // indicator this is the area that must be seen.
    const QRect textPlace = QStyle::alignedRect(
        button->layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter, textSize, contents);
    return indicator.united(textPlace);
}

std::optional<QRect> groupBoxCaption(const QGroupBox* box, QStringList& findings) {
    if (box->title().isEmpty()) {
        return std::nullopt;
    }
    // The option is filled by hand so the style computes the title place the box draws.
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box->isFlat()) {
        option.features |= QStyleOptionFrame::Flat;
    }
    const QRect title =
        box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    if (!box->rect().contains(title)) {
        findings << describe(box, box->title()) + QStringLiteral(": the title takes %1 in %2")
                                                      .arg(size(title.size()), size(box->size()));
    }
    // The controls inside are drawn over the frame.
    for (QObject* child : box->children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (control != nullptr && !control->isWindow() && control->isVisibleTo(box) &&
            control->geometry().intersects(title)) {
            findings << describe(box, box->title()) + QStringLiteral(": the title is covered by ") +
                            describe(control);
        }
    }
    return title;
}

std::optional<QRect> comboCaption(const QComboBox* combo, QStringList& findings) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    option.currentText = combo->currentText();
    option.subControls = QStyle::SC_All;
    // The edit field is where the shown entry is drawn.
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxEditField, combo);
    const QFontMetrics metrics(combo->font());
    // The style leaves a pixel each side of a shown entry; a line edit two.
    const int room = field.width() - (combo->isEditable() ? 4 : 2);
    QStringList texts;
    // Every item is measured, not just the current one, because any of them can be selected. An
    // editable combo also measures its typed text.
    for (int i = 0; i < combo->count(); ++i) {
        texts << combo->itemText(i);
    }
    if (combo->isEditable()) {
        texts << combo->currentText();
    }
    for (const QString& text : texts) {
        if (metrics.horizontalAdvance(text) > room) {
            findings << describe(combo, text) + QStringLiteral(": the entry takes %1 px in %2")
                                                    .arg(metrics.horizontalAdvance(text))
                                                    .arg(room);
        }
    }
    return combo->rect();
}

void checkHeader(const QTableView* table, QStringList& findings) {
    const QHeaderView* header = table->horizontalHeader();
    // A table with no model or no visible header has no headings to measure.
    if (table->model() == nullptr || header->isHidden()) {
        return;
    }
    const QFontMetrics metrics(header->font());
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int section = 0; section < header->count(); ++section) {
        // Hidden and zero-width sections are not drawn, so their headings cannot be cut.
        if (header->isSectionHidden(section) || header->sectionSize(section) == 0) {
            continue;
        }
        const QString text = table->model()->headerData(section, Qt::Horizontal).toString();
        // Text width plus the header margin on both sides; 50 px of text with a 4 px margin needs
        // 58 px and is reported in a 30 px section.
        const int needed = metrics.horizontalAdvance(text) + 2 * margin;
        if (needed > header->sectionSize(section)) {
            findings << describe(table, text) +
                            QStringLiteral(": the column heading takes %1 px in %2")
                                .arg(needed)
                                .arg(header->sectionSize(section));
        }
    }
}

void checkMenuBar(const QMenuBar* bar, QStringList& findings) {
    const QFontMetrics metrics(bar->font());
    for (QAction* action : bar->actions()) {
        if (!action->isVisible() || action->isSeparator()) {
            continue;
        }
        const QRect place = bar->actionGeometry(action);
        const QString text = action->text();
        // A title the bar could not lay out gets an empty geometry or one outside the bar; either
        // way, or when it is narrower than its text, it is reported.
        if (place.isEmpty() || !bar->rect().contains(place) ||
            metrics.size(Qt::TextShowMnemonic, text).width() > place.width()) {
            findings << describe(bar, text) +
                            QStringLiteral(": the title is not shown whole in the menu bar");
        }
    }
    // The bar shows this extension button only when titles no longer fit, so seeing it means some
    // titles are hidden behind it.
    const auto* extension = bar->findChild<QWidget*>(QStringLiteral("qt_menubar_ext_button"));
    if (extension != nullptr && extension->isVisibleTo(bar)) {
        findings << describe(bar) + QStringLiteral(": titles are folded away");
    }
}

// Moves the rectangle's corner into window coordinates and keeps its size, so rectangles of
// different widgets can be compared.
QRect inWindow(const QWidget* widget, const QWidget* window, const QRect& rect) {
    return QRect(widget->mapTo(window, rect.topLeft()), rect.size());
}

// Cut by a frame or the window, or partly under a control drawn later. False when the control is
// not shown at all (wholly outside, or wholly under another control): nothing of it is cut off.
bool checkShown(const QWidget* widget, const QWidget* window, const QRect& caption,
                QStringList& findings) {
    // whole is the widget, needed the caption, both in window coordinates; shown becomes the part
    // of the widget that every ancestor leaves visible.
    const QRect whole = inWindow(widget, window, widget->rect());
    const QRect needed = inWindow(widget, window, caption);
    QRect shown = whole;
    QStringList problems;
    for (const QWidget* outer = widget->parentWidget(); outer != nullptr;
         outer = outer->parentWidget()) {
        const QRect outerRect = inWindow(outer, window, outer->rect());
        shown &= outerRect;
        // Each ancestor up to and including the window that does not hold the caption adds a
        // problem, kept until the widget is known to be shown.
        if (!outerRect.contains(needed)) {
            problems << QStringLiteral(": reaches beyond ") + describe(outer);
        }
        if (outer == window) {
            break;
        }
    }
    // When the ancestors clip the widget away entirely it is not drawn, so it returns false and
    // nothing is reported.
    if (shown.isEmpty()) {
        return false;  // outside the window, by design
    }
    // Qt draws siblings in the order of their parent's children list, so siblings after this
    // level, at every level up to the window, are drawn over the widget.
    for (const QWidget* level = widget; level != window && level->parentWidget() != nullptr;
         level = level->parentWidget()) {
        const QObjectList& siblings = level->parentWidget()->children();
        const QRect parentRect =
            inWindow(level->parentWidget(), window, level->parentWidget()->rect());
        for (qsizetype i = siblings.indexOf(level) + 1; i < siblings.size(); ++i) {
            auto* above = qobject_cast<QWidget*>(siblings.at(i));
            // Internal Qt children, named with a qt_ prefix, windows and hidden widgets do not
            // count as covers.
            if (above == nullptr || above->isWindow() || !above->isVisibleTo(window) ||
                above->objectName().startsWith(QStringLiteral("qt_"))) {
                continue;
            }
            const QRect aboveRect = inWindow(above, window, above->rect()) & parentRect;
            // A sibling covering all of the shown part hides the widget entirely. In the test,
            // Under (60,160 30x16) lies wholly inside Cover (50,150 60x40), so it reports nothing.
            if (aboveRect.contains(shown)) {
                return false;  // kept out of sight on purpose
            }
            // Covering only part of the caption is a fault. In the test, Led, starting at x 30,
            // overlaps Covered's text if the text reaches past that point.
            if (aboveRect.intersects(needed)) {
                problems << QStringLiteral(": partly covered by ") + describe(above);
            }
        }
    }
    // Problems are written only after both checks pass, so a control left out of sight contributes
    // nothing.
    for (const QString& problem : problems) {
        findings << describe(widget) + problem;
    }
    return true;
}

}  // namespace

QStringList cutOffCaptions(QWidget* window) {
    QStringList findings;
    // Polishing first applies the style and inherited fonts, so the metrics below are final.
    window->ensurePolished();
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Widgets of child dialogs or popups belong to other windows and are checked when those
        // windows are passed in.
        if (widget->window() != window || !widget->isVisibleTo(window) ||
            insideCompound(widget, window)) {
            continue;
        }
        widget->ensurePolished();
        QStringList own;
        std::optional<QRect> caption;
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            caption = labelCaption(label, own);
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            caption = buttonCaption(button, own);
        } else if (const auto* box = qobject_cast<const QGroupBox*>(widget)) {
            caption = groupBoxCaption(box, own);
        } else if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
            caption = comboCaption(combo, own);
        } else if (const auto* table = qobject_cast<const QTableView*>(widget)) {
            // A table's headings are checked here and the whole table is its caption area, as is
            // the whole bar for a menu bar.
            checkHeader(table, own);
            caption = table->rect();
        } else if (const auto* bar = qobject_cast<const QMenuBar*>(widget)) {
            checkMenuBar(bar, own);
            caption = bar->rect();
        }
        // Widget types not handled above give no caption and are skipped.
        if (!caption.has_value()) {
            continue;
        }
        QStringList placeFindings;
        // The widget's own findings are added only when it is shown, together with any clipping or
        // covering found.
        if (checkShown(widget, window, *caption, placeFindings)) {
            findings << own << placeFindings;
        }
    }
    return findings;
}

}  // namespace vandrelo::testing
