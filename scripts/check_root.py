"""The check scripts' one reading of the tree folder they are given."""
import os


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
