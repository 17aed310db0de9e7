"""What the Python runners of bench/ share. A runner puts bench/ on its path and imports from here:

    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    from common import servers
"""
