// Qt's own texts in the window's language: the standard buttons of a real message box and the
// file dialog read Chinese whatever the locale, and a box shows its details.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "FileDialogs.h"
#include "Language.h"
#include "MessageBox.h"

namespace talvex::app {
namespace {

// Calls inspect with the modal widget of type T once it is up, then closes it with close.
template <typename T>
void WhenShown(const std::function<void(T*)>& inspect, QObject* context) {
    QTimer::singleShot(20, context, [=] {
        if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
            inspect(modal);
            return;
        }
        WhenShown(inspect, context);
    });
}

TEST(QtTexts, RealBoxesShowChineseButtonsAndTheirDetails) {
    ASSERT_TRUE(InstallQtTexts());
    struct Case {
        MessageButtons buttons;
        QMessageBox::StandardButton button;
        const char* expected;
    };
    const Case cases[] = {
        {MessageButtons::Ok, QMessageBox::Ok, "确定"},
        {MessageButtons::YesNo, QMessageBox::Yes, "是(&Y)"},
        {MessageButtons::YesNo, QMessageBox::No, "否(&N)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        QObject context;
        QString buttonText;
        QString details;
        WhenShown<QMessageBox>(
            [&](QMessageBox* box) {
                buttonText = box->button(c.button)->text();
                details = box->detailedText();
                box->button(c.button)->click();
            },
            &context);
        ShowMessageBox(nullptr, {QString::fromUtf8("打开串口错误!"),
                                 {},
                                 c.buttons,
                                 MessageIcon::None,
                                 QStringLiteral("why")});
        EXPECT_EQ(buttonText, QString::fromUtf8(c.expected));
        EXPECT_EQ(details, "why");
    }
}

// With the window in English, Qt's own texts are Qt's English ones, and back.
TEST(QtTexts, FollowTheWindowsLanguage) {
    for (const auto& [language, expected] :
         {std::pair{Language::English, "OK"}, std::pair{Language::Chinese, "确定"}}) {
        ASSERT_TRUE(SetLanguage(language));
        QObject context;
        QString buttonText;
        WhenShown<QMessageBox>(
            [&](QMessageBox* box) {
                buttonText = box->button(QMessageBox::Ok)->text();
                box->accept();
            },
            &context);
        ShowMessageBox(nullptr, QStringLiteral("text"));
        EXPECT_EQ(buttonText, QString::fromUtf8(expected));
    }
}

TEST(QtTexts, TheFileDialogIsChinese) {
    ASSERT_TRUE(InstallQtTexts());
    QObject context;
    QString lookIn;
    QStringList buttons;
    WhenShown<QFileDialog>(
        [&](QFileDialog* dialog) {
            for (const QLabel* label : dialog->findChildren<QLabel*>()) lookIn += label->text();
            for (const QPushButton* button : dialog->findChildren<QPushButton*>()) {
                buttons << button->text();
            }
            dialog->reject();
        },
        &context);
    AskSavePath(nullptr, {QString::fromUtf8("保存图像"), QStringLiteral("/tmp/x"), {}});
    EXPECT_TRUE(lookIn.contains(QString::fromUtf8("查找范围："))) << lookIn.toStdString();
    EXPECT_TRUE(buttons.contains(QString::fromUtf8("保存(&S)"))) << buttons.join(',').toStdString();
    EXPECT_TRUE(buttons.contains(QString::fromUtf8("取消"))) << buttons.join(',').toStdString();
}

}  // namespace
}  // namespace talvex::app
