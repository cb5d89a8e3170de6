"""A Tk text field as a target program: a window titled after argv[1] with one focused entry;
Return prints the entry's text as UTF-8 to stdout and ends it."""

import sys
import tkinter

root = tkinter.Tk()
root.title(sys.argv[1])
entry = tkinter.Entry(root, width=40)
entry.pack(padx=10, pady=10)


def finish(_event):
    sys.stdout.buffer.write(entry.get().encode("utf-8") + b"\n")
    sys.stdout.flush()
    root.destroy()


entry.bind("<Return>", finish)
entry.focus_set()
root.mainloop()
