// The icons compiled in as pixels show what their PNG files hold: the program's icon at every
// size against its file, and the standard icons the style hands out against Qt's own images.
#include <QtTest>

#include "built_in_standard_icons.h"
#include "program_icon.h"

using namespace gd::qt;

namespace {

// Compares icons pixel by pixel with the PNG images they should match. Expected and actual images
// both pass through this conversion, because QImage's equality also looks at the format and the
// same picture in two formats could differ. The program icon is checked against files on disk, the
// standard icons against the images in Qt's own resources, gathered into a QIcon so that both
// sides go through the same size selection. Further tests cover the layout direction and an icon
// outside the compared table.
QImage premultiplied(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Qt's image files for a standard icon, NAME-SIZE.png, as pixmaps of their own sizes.
QIcon qtImages(const QString& name, std::initializer_list<int> sizes) {
    // Each size adds one pixmap, so "standardbutton-ok" with 16 and 32 loads
    // standardbutton-ok-16.png and standardbutton-ok-32.png.
    QIcon icon;
    for (int size : sizes)
        icon.addPixmap(
            QPixmap(QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png")
                        .arg(name)
                        .arg(size)));
    return icon;
}

} // namespace

class IconPixelsTest : public QObject {
    Q_OBJECT

  private slots:
    void theProgramIconHasEveryPngSize() {
        const QIcon icon = programIcon();
        // The loop below would not notice an extra size in the icon, so the counts are compared
        // first. The cast is there because QCOMPARE wants both sides of one type.
        QCOMPARE(icon.availableSizes().size(), qsizetype(kProgramIconSizes.size()));
        for (int size : kProgramIconSizes) {
            const QString file = QStringLiteral(GD_TEST_ICON_FILES).arg(size);
            const QImage expected = premultiplied(QImage(file, "png"));
            // A file that fails to load gives a null image. Stopping here names the path instead
            // of reporting a pixel mismatch.
            QVERIFY2(!expected.isNull(), qPrintable(file));
            QCOMPARE(premultiplied(icon.pixmap(size).toImage()), expected);
        }
    }

    void standardIconsAreQtsOwn_data() {
        QTest::addColumn<int>("icon");
        QTest::addColumn<QIcon>("expected");
        const QIcon extension = qtImages(QStringLiteral("toolbar-ext-h"), {8, 16, 32});
        const std::tuple<QStyle::StandardPixmap, const char*, QIcon> icons[] = {
            {QStyle::SP_ToolBarHorizontalExtensionButton, "menu bar overflow", extension},
            {QStyle::SP_DialogOkButton, "OK",
             qtImages(QStringLiteral("standardbutton-ok"), {16, 32})},
            {QStyle::SP_DialogYesButton, "Yes",
             qtImages(QStringLiteral("standardbutton-yes"), {16, 32})},
            {QStyle::SP_DialogNoButton, "No",
             qtImages(QStringLiteral("standardbutton-no"), {16, 32})},
            {QStyle::SP_DialogCancelButton, "Cancel",
             qtImages(QStringLiteral("standardbutton-cancel"), {16, 32})},
        };
        // The enum travels as an int to match the column's type, and the test casts it back.
        for (const auto& [icon, name, expected] : icons)
            QTest::newRow(name) << int(icon) << expected;
    }

    void standardIconsAreQtsOwn() {
        QFETCH(int, icon);
        QFETCH(QIcon, expected);
        const QIcon ours = BuiltInStandardIcons().standardIcon(QStyle::StandardPixmap(icon));
        QCOMPARE(ours.availableSizes(), expected.availableSizes());
        // The sizes go beyond the source images: no file is 24 pixels, and the buttons have none
        // of 8. For those the icon has to pick and scale another pixmap, and both sides must end
        // with the same result.
        for (int size : {8, 16, 24, 32}) {
            const QImage image = premultiplied(expected.pixmap(size).toImage());
            QVERIFY(!image.isNull());
            QCOMPARE(premultiplied(ours.pixmap(size).toImage()), image);
        }
    }

    // Right to left, the overflow arrow points the other way.
    void theOverflowArrowFollowsTheLayoutDirection() {
        // The direction is global to the application, so it is set only around the icon's
        // creation.
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        const QIcon ours =
            BuiltInStandardIcons().standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
        // Restored before any check, since a failing QCOMPARE or QVERIFY returns at once and would
        // leave later tests running right to left. It also means the pixmap is rendered after the
        // switch back, so the icon must have settled its direction when it was created.
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        const QImage image = premultiplied(ours.pixmap(16).toImage());
        const QIcon rightToLeft = qtImages(QStringLiteral("toolbar-ext-h-rtl"), {8, 16, 32});
        const QIcon leftToRight = qtImages(QStringLiteral("toolbar-ext-h"), {8, 16, 32});
        QCOMPARE(image, premultiplied(rightToLeft.pixmap(16).toImage()));
        // Shows that the two arrows really differ; if they were the same picture, the comparison
        // above would prove nothing about direction.
        QVERIFY(image != premultiplied(leftToRight.pixmap(16).toImage()));
    }

    void otherIconsComeFromTheBaseStyle() {
        BuiltInStandardIcons ours;
        // This icon is not in the table above, and the test asks only that some image comes back,
        // not which pixels it has.
        QVERIFY(!ours.standardIcon(QStyle::SP_MessageBoxWarning).isNull());
    }
};

QTEST_MAIN(IconPixelsTest)
#include "icon_pixels_test.moc"
