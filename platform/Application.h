#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TForm;

// The application object: title, the windows in their creation order, the
// event loop and the default error box. It sits on top of the QApplication
// that main() (or a test) owns, and owns every window it creates.
class TApplication
{
public:
    TApplication();
    ~TApplication();
    TApplication(const TApplication &) = delete;
    TApplication &operator=(const TApplication &) = delete;

    QString Title() const;
    void SetTitle(const QString &title);

    void Initialize();

    // Creates a window of class T into its global. The global already points
    // at the window while its creation step runs; an error in that step is
    // shown in the default error box and skips only the rest of the step.
    template<class T>
    void CreateForm(T *&reference)
    {
        auto form = std::make_unique<T>();
        reference = form.get();
        TForm *const created = form.get();
        m_forms.push_back({std::move(form), [&reference] { reference = nullptr; }});
        if (!m_mainForm)
            m_mainForm = created;
        runCreationStep(*created);
    }

    TForm *MainForm() const { return m_mainForm; }

    // Shows the main window and runs the event loop until it closes.
    void Run();

    // Destroys the windows, last created first, and clears their globals.
    void DestroyForms();

private:
    struct CreatedForm
    {
        std::unique_ptr<TForm> form;
        std::function<void()> clearGlobal;
    };

    static void runCreationStep(TForm &form);

    std::vector<CreatedForm> m_forms;
    TForm *m_mainForm = nullptr;
};

extern TApplication *Application;

// The exact text of the default error box for an error message.
QString ErrorBoxText(const QString &message);

// The default error box: OK goes on, Cancel ends the program at once with
// exit code 0.
void ShowDefaultErrorBox(const QString &message);
