"""Drawing library of the art generator."""
