// SPDX-License-Identifier: GPL-3.0-or-later
#include "card/counter.h"

#include "card/counter_access.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QLayout>
#include <QPalette>
#include <QPointer>
#include <QTextLayout>
#include <QTextOption>

namespace {

// The characters of a counter's text besides its digits.
constexpr QStringView counterSigns = u":+ s-";

// Whether any digit of `font` may stand for any other without changing a
// counter text's width: all as wide, also next to each other and to the
// counter's other characters. Worked out once per font for the run, from one
// line that holds every digit next to every digit and sign, both ways: each
// glyph's step to the next must be the same for every digit, and for each
// sign the same before every digit. (Where that does not hold, or the line
// is not one glyph per character, every text is measured as it is.)
bool digits_interchangeable(const QFont &font)
{
    static QHash<QString, bool> known;
    const QString key = font.key();
    if (const auto it = known.constFind(key); it != known.cend())
        return *it;
    QString line;
    for (char a = '0'; a <= '9'; ++a) {
        for (char b = '0'; b <= '9'; ++b) {
            line += QLatin1Char(a);
            line += QLatin1Char(b);
        }
    }
    for (QChar sign : counterSigns) {
        for (char a = '0'; a <= '9'; ++a) {
            line += sign;
            line += QLatin1Char(a);
        }
        line += sign;
    }
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    QTextLayout layout(line, font);
    layout.setTextOption(option);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    bool same = runs.size() == 1 && runs.first().positions().size() == line.size();
    if (same) {
        const QList<QPointF> at = runs.first().positions();
        const qreal digitStep = at[1].x() - at[0].x();
        QHash<QChar, qreal> signSteps;
        for (qsizetype i = 0; same && i + 1 < line.size(); ++i) {
            const qreal step = at[i + 1].x() - at[i].x();
            if (line[i].isDigit())
                same = step == digitStep;
            else if (line[i + 1].isDigit()) {
                // The sign's first step before a digit is the one to match.
                const qreal first = signSteps.value(line[i], step);
                signSteps.insert(line[i], first);
                same = step == first;
            }
        }
        // The last glyph of a text takes its own advance.
        const QFontMetricsF metrics(font);
        for (char a = '1'; same && a <= '9'; ++a)
            same = metrics.horizontalAdvance(QLatin1Char(a)) ==
                   metrics.horizontalAdvance(QLatin1Char('0'));
    }
    known.insert(key, same);
    return same;
}

} // namespace

Counter::Counter(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    static const bool readable = (QAccessible::installFactory(&CounterAccess::factory), true);
    Q_UNUSED(readable);
    // A label without a name of its own tells a screen reader of every new
    // text, so each second; the counter is read in words (CounterAccess) and
    // says so itself only when time is up (announce()).
    setAccessibleName(tr("Time left"));
}

void Counter::set_look(const QColor &newColor, int newPixelSize)
{
    color = newColor;
    pixelSize = newPixelSize;
    apply();
}

void Counter::set_text(const QString &text)
{
    if (text == this->text())
        return;
    setText(text);
    follow_text_width();
}

QSize Counter::text_hint()
{
    if (!hint.isValid())
        hint = measure();
    return hint;
}

bool Counter::event(QEvent *event)
{
    const bool done = QLabel::event(event);
    switch (event->type()) {
    case QEvent::Polish:
    case QEvent::StyleChange:
        // After each polish: a sheet above the card may set a colour or font.
        apply();
        break;
    case QEvent::FontChange:
        digitsInterchangeable = 0;
        [[fallthrough]];
    case QEvent::ContentsRectChange:
        measuredShape.clear();
        follow_text_width();
        break;
    default:
        break;
    }
    return done;
}

void Counter::apply()
{
    if (palette().color(QPalette::WindowText) != color) {
        QPalette p = palette();
        for (QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            p.setColor(role, color);
        setPalette(p);
    }
    if (font().pixelSize() != pixelSize || !font().bold()) {
        QFont f;
        f.setPixelSize(pixelSize);
        f.setBold(true);
        setFont(f);
    }
}

// The text as far as its width goes: where every digit of the font is as
// wide as any other, also next to the counter's other characters, the
// digits do not matter ("00:04:12" and "00:04:11" are as wide).
QString Counter::shape_of(const QString &text)
{
    if (!digitsInterchangeable)
        digitsInterchangeable = digits_interchangeable(font()) ? 1 : -1;
    if (digitsInterchangeable < 0)
        return text;
    QString shape = text;
    for (QChar &c : shape) {
        if (c.isDigit())
            c = QLatin1Char('0');
        else if (!counterSigns.contains(c))
            return text;
    }
    return shape;
}

// Asks the card for a new layout when the text's width changes, and only
// then. Before its first polish a label's font is not settled yet: the
// layout asks for the size when it needs it.
void Counter::follow_text_width()
{
    if (!testAttribute(Qt::WA_WState_Polished)) {
        measuredShape.clear();
        relayout(QSize());
        return;
    }
    const QString shape = shape_of(text());
    if (shape == measuredShape)
        return;
    measuredShape = shape;
    const QSize newHint = measure();
    if (newHint != hint)
        relayout(newHint);
}

void Counter::relayout(const QSize &newHint)
{
    hint = newHint;
    if (QWidget *card = parentWidget(); card && card->layout())
        card->layout()->invalidate();
}

// What a label laid out as the counter is (at least `minimum`, centred text)
// asks for with this text and font, measured on a hidden label of that kind:
// the counter's own size hint would follow its fixed size. Texts of one shape
// in one font and margins measure the same on every card: measured once.
QSize Counter::measure()
{
    static QHash<QString, QSize> measured;
    const QMargins margins = contentsMargins();
    const QString key = font().key() + QLatin1Char('|') +
                        QString::number(margins.left()) + QLatin1Char(' ') +
                        QString::number(margins.top()) + QLatin1Char(' ') +
                        QString::number(margins.right()) + QLatin1Char(' ') +
                        QString::number(margins.bottom()) + QLatin1Char('|') +
                        // The shape where the font is known to allow it, else the text.
                        (digitsInterchangeable > 0 ? shape_of(text()) : text());
    if (const auto it = measured.constFind(key); it != measured.cend())
        return *it;
    static QPointer<QLabel> twin;
    if (!twin) {
        twin = new QLabel;
        // Never shown: named, it tells no screen reader of the texts it measures.
        twin->setAccessibleName(tr("Time left"));
        twin->ensurePolished();
        twin->setMinimumWidth(minimum.width());
        twin->setFixedHeight(minimum.height());
        twin->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        twin->setAlignment(Qt::AlignCenter);
    }
    twin->setFont(font());
    twin->setContentsMargins(margins);
    twin->setText(text());
    const QSize size = twin->sizeHint().expandedTo(twin->minimumSizeHint());
    // A desk's counters take a handful of shapes; a bound all the same.
    if (measured.size() >= 256)
        measured.clear();
    measured.insert(key, size);
    return size;
}

void Counter::set_reading(countdown::Stage newStage, std::int64_t newSeconds)
{
    stage = newStage;
    seconds = newSeconds;
}

QString Counter::in_words() const
{
    using countdown::Stage;
    switch (stage) {
    case Stage::NoTarget:
        return tr("Not started");
    case Stage::Preview:
        return tr("%1, not started").arg(duration_in_words(seconds));
    case Stage::Paused:
        return tr("%1 left, paused").arg(duration_in_words(seconds));
    case Stage::Counting:
        return tr("%1 left").arg(duration_in_words(seconds));
    case Stage::ZeroSecond:
        return tr("Time is up");
    case Stage::Overtime:
        return tr("%1 over").arg(duration_in_words(seconds));
    }
    return text();
}

void Counter::announce()
{
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
    emit announced(in_words());
}

QString Counter::duration_in_words(std::int64_t total)
{
    // One string per form: Qt's "%n minute(s)" reads "6 minute(s)" where no
    // translation is loaded.
    const std::int64_t hours = total / 3600;
    const std::int64_t minutes = total % 3600 / 60;
    const std::int64_t secs = total % 60;
    QStringList words;
    if (hours > 0)
        words << (hours == 1 ? tr("%1 hour") : tr("%1 hours")).arg(hours);
    if (minutes > 0)
        words << (minutes == 1 ? tr("%1 minute") : tr("%1 minutes")).arg(minutes);
    if (secs > 0 || words.isEmpty())
        words << (secs == 1 ? tr("%1 second") : tr("%1 seconds")).arg(secs);
    return words.join(QLatin1Char(' '));
}
