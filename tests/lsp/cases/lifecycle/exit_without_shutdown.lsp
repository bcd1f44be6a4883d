# exit without a shutdown before it ends the server with exit code 1.
=== transcript
--> {"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}}
<-- {"jsonrpc":"2.0","id":1,"result":"*"}
--> {"jsonrpc":"2.0","method":"exit"}
=== exit
1
