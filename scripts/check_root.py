"""The check scripts' one reading of their command line and of the tree folder they are given."""
import os
import sys


def root_fault(root, needed=()):
    """Why ROOT cannot be the tree to check, or None: an option stands in its place, it is no
    folder or cannot be read, or it holds none of the folders `needed` (when any are given)."""
    if root.startswith("-"):
        return "%s stands where the tree's folder belongs" % root
    if not os.path.isdir(root):
        return "%s is not a folder" % root
    try:
        os.listdir(root)
    except OSError as e:
        return "cannot read %s: %s" % (root, e.strerror)
    if needed and not any(os.path.isdir(os.path.join(root, folder)) for folder in needed):
        if len(needed) == 1:
            return "%s holds no %s/ folder" % (root, needed[0])
        return "%s holds none of the folders %s" % (root, ", ".join(needed))
    return None


def read_arguments(script, argv, needed=(), flags=(), values=None, default_root=None,
                   usage=None):
    """(root, options) of a check script's command line `argv` (without the script's name):
    the tree's folder, then any of `flags` (each True when given) and of `values` (option ->
    (convert, what it takes), each None when not given). Without a tree the root is
    `default_root`; with none either, `usage` is printed. A word that is neither, a missing or
    unreadable value, or a tree that `root_fault` refuses ends the script with status 2 and the
    reason on stderr, so that a mistyped command line never passes as a clean tree."""
    values = values or {}
    options = {flag: False for flag in flags}
    options.update({option: None for option in values})

    def refuse(reason):
        print("vorlane: %s: %s" % (script, reason), file=sys.stderr)
        sys.exit(2)

    words = list(argv)
    if words and (not words[0].startswith("-") or default_root is None or
                  words[0] not in options):
        root = words.pop(0)
    elif default_root is not None:
        root = default_root
    else:
        if usage:
            print(usage)
        sys.exit(2)
    while words:
        word = words.pop(0)
        if word in flags:
            options[word] = True
        elif word in values:
            convert, what = values[word]
            if not words:
                refuse("%s takes %s" % (word, what))
            text = words.pop(0)
            try:
                options[word] = convert(text)
            except ValueError:
                refuse("%s takes %s, not %s" % (word, what, text))
        elif word.startswith("-"):
            refuse("unknown option %s" % word)
        else:
            refuse("%s follows the tree's folder %s: one tree is checked at a time" % (word, root))
    fault = root_fault(root, needed)
    if fault:
        refuse(fault)
    return root, options
